/*
 * Plays the servo board's end of the serial line against times its callers pass in. Bytes from the
 * PC are queued with the time each reaches the board; advancing takes them in time order, mixed
 * with the player's steps, through a state machine whose current mode says what the next byte
 * means. Answers are queued with their arrival times and handed out once those have come. Nothing
 * happens between calls, so a front-end has to call again when the next event is due.
 */
#include "sim/board.h"

#include <algorithm>
#include <utility>

#include "link/board_protocol.h"

namespace tolvane::sim {

namespace {

constexpr std::chrono::milliseconds kDurationUnit{kDurationUnitMs};

}  // namespace

Board::Board(BoardSettings settings) : settings_(std::move(settings)) {
    // The least time puts this byte in the past for the callers' clock, so the first takeOutput
    // delivers it.
    if (settings_.strayByte) send(*settings_.strayByte, TimePoint::min());
}

void Board::receive(std::uint8_t byte, TimePoint now) {
    if (vanished_) return;
    // A burst written at once reaches the board one byte time apart.
    const TimePoint at =
        settings_.paced ? std::max(now, lastInputAt_ + kByteTime) : std::max(now, lastInputAt_);
    // Three bytes written together at time T on an idle paced line are taken at T, T plus one byte
    // time and T plus two. The first is taken within this call, the others by later advances.
    lastInputAt_ = at;
    input_.push_back({at, byte});
    advance(now);
}

std::vector<std::uint8_t> Board::takeOutput(TimePoint now) {
    advance(now);
    std::vector<std::uint8_t> out;
    while (!output_.empty() && output_.front().at <= now) {
        out.push_back(output_.front().byte);
        output_.pop_front();
    }
    return out;
}

void Board::drip(TimePoint now) {
    const auto& d = settings_.drip;
    if (!d || vanished_) return;
    if (!nextDripAt_) nextDripAt_ = now;
    if (d->every.count() == 0) {
        // Back to back: enough to keep the line busy, never an endless queue.
        while (output_.size() < 1024) send(d->byte, now);
        nextDripAt_ = now;
        return;
    }
    // Catches up on missed bytes, each at its own time, but at most 1024 per call. After a longer
    // gap the rest are skipped and the rhythm starts afresh from now.
    for (int n = 0; *nextDripAt_ <= now && n < 1024; ++n) {
        send(d->byte, *nextDripAt_);
        *nextDripAt_ += d->every;
    }
    if (*nextDripAt_ <= now) nextDripAt_ = now + d->every;
}

void Board::advance(TimePoint now) {
    drip(now);
    // Input and player steps in the order of their times, so a stop ends the
    // player before any step that falls after it.
    while (!vanished_) {
        const bool inputDue = !input_.empty() && input_.front().at <= now;
        const bool stepDue = player_.playing && nextStepAt_ <= now;
        // On a tie the input goes first, so a stop arriving exactly when a step is due prevents
        // that step.
        if (inputDue && (!stepDue || input_.front().at <= nextStepAt_)) {
            // Copied and popped before it is taken, since take may call vanish, which clears the
            // queue.
            const Timed next = input_.front();
            input_.pop_front();
            take(next.byte, next.at);
        } else if (stepDue) {
            const int count = flash_.stepCount(player_.sequence);
            // After the last step comes step 0 again. The planned time is passed on, not now, so a
            // late call doesn't slow the sequence down.
            playStep(player_.step + 1 < count ? player_.step + 1 : 0, nextStepAt_);
        } else {
            break;
        }
    }
}

std::optional<TimePoint> Board::nextDue(bool withInput) const {
    if (vanished_) return std::nullopt;
    std::optional<TimePoint> due;
    auto consider = [&due](TimePoint t) {
        if (!due || t < *due) due = t;
    };
    if (withInput && !input_.empty()) consider(input_.front().at);
    if (!output_.empty()) consider(output_.front().at);
    if (player_.playing) consider(nextStepAt_);
    // A drip with no interval is left out, because its time is always due and would wake the
    // front-end without pause; the bytes it queued give the wake-ups instead. The time is unset
    // until the first advance.
    if (settings_.drip && nextDripAt_ && settings_.drip->every.count() > 0) consider(*nextDripAt_);
    return due;
}

void Board::loadFlash(const SequenceStore& store) {
    flash_ = Flash::fromStore(store);
    ++changes_;
}

void Board::sendStray(std::uint8_t byte, TimePoint now) {
    if (!vanished_) send(byte, now);
}

void Board::vanish() {
    if (vanished_) return;
    vanished_ = true;
    player_.playing = false;
    input_.clear();
    output_.clear();
    ++changes_;
}

// Asked before and after each byte. With a limit of 3, the third byte is still acted on, but
// vanish then discards its answer; with a limit of 0 not even the first is taken.
bool Board::vanishDue() const { return settings_.vanishAfter && bytesTaken_ >= *settings_.vanishAfter; }

// A sender waiting for a delayed acknowledgement is silent for that long too, so the delay must
// not count against its frame.
std::chrono::milliseconds Board::frameTimeout() const { return kFrameTimeout + settings_.ackDelay; }

void Board::take(std::uint8_t byte, TimePoint at) {
    if (vanishDue()) {
        vanish();
        return;
    }
    ++bytesTaken_;
    ++changes_;
    // A frame the PC gave up on halfway (an aborted programming) must not
    // swallow the commands that follow, so a long silence ends it.
    if (reading_ != Reading::Command && at - lastTakenAt_ > frameTimeout()) {
        record("frame given up after a silence");
        reading_ = Reading::Command;
    }
    lastTakenAt_ = at;
    switch (reading_) {
        case Reading::Command:
            command(byte, at);
            break;
        case Reading::Position:
            // Taken whether pcControl_ is set or not; a running player overwrites it at its next
            // step.
            positions_[channel_] = byte;
            reading_ = Reading::Command;
            record("position ch " + std::to_string(channel_) + " = " + std::to_string(byte));
            break;
        case Reading::Sequence:
            reading_ = Reading::Command;
            startPlaying(byte, at);
            break;
        case Reading::ProgramHeader:
            programHeaderByte(byte, at);
            break;
        case Reading::ProgramImage:
            programImageByte(byte, at);
            break;
    }
    if (vanishDue()) vanish();
}

void Board::command(std::uint8_t code, TimePoint at) {
    switch (code) {
        case board::kControlOffFrame:
            pcControl_ = false;
            record("control off");
            return;
        case board::kControlOnFrame:
            pcControl_ = true;
            record("control on");
            return;
        case board::kProgramFrame:
            headerBytes_ = 0;
            reading_ = Reading::ProgramHeader;
            return;
        case board::kEmuStartFrame:
            reading_ = Reading::Sequence;
            return;
        case board::kEmuStopFrame:
            // The positions of the step last held stay as they are.
            player_.playing = false;
            record("stop");
            return;
        case board::kReadFrame:
            record("read");
            sendReadReply(at);
            return;
        case board::kEraseFrame:
            flash_.erase();
            record("erase");
            acknowledge(at);
            return;
        case board::kResetFrame:
            // The board comes back as after power-up, keeping its flash.
            player_.playing = false;
            pcControl_ = false;
            positions_ = kRestPositions;
            record("reset");
            return;
        default:
            break;
    }
    if (const int channel = board::channelOfCode(code); channel >= 0) {
        channel_ = channel;
        reading_ = Reading::Position;
        return;
    }
    record("unknown byte " + std::to_string(code));
}

void Board::programHeaderByte(std::uint8_t byte, TimePoint at) {
    programHeader_[headerBytes_++] = byte;
    if (headerBytes_ < Flash::kHeaderBytes) return;
    // The header reaches the flash only when complete, so one broken off halfway leaves the old
    // header in place.
    flash_.setHeader(programHeader_);
    imageTotal_ = flash_.totalBytes();
    imageBytes_ = 0;
    reading_ = imageTotal_ > 0 ? Reading::ProgramImage : Reading::Command;
    record("program " + std::to_string(imageTotal_) + " bytes");
    acknowledge(at);
}

void Board::programImageByte(std::uint8_t byte, TimePoint at) {
    // Past the capacity the bytes are lost, but every block is still
    // acknowledged so the PC finishes its transfer.
    flash_.setImageByte(imageBytes_++, byte);
    // With block 0 and byte 4 the extra acknowledgement goes out when the count reaches 5. It
    // bypasses acknowledge, so ackDelay, wrongAck and neverAck don't touch it. At the end of a
    // block only the regular one is sent.
    if (const auto& early = settings_.earlyAck;
        early && imageBytes_ == early->block * board::kBlockBytes + early->byte + 1 &&
        imageBytes_ % board::kBlockBytes != 0)
        send(board::kAckByte, at);
    if (imageBytes_ % board::kBlockBytes == 0) acknowledge(at);
    if (imageBytes_ == imageTotal_) {
        reading_ = Reading::Command;
        record("stored " + std::to_string(imageTotal_) + " bytes");
    }
}

void Board::sendReadReply(TimePoint at) {
    const Flash::Header& header = flash_.header();
    // The count goes out high byte first, limited to what two bytes hold: 300 bytes with 10 extra
    // are announced as 310, sent as 0x01 0x36. The extra changes only the announcement, not the
    // data sent.
    const int announced = std::clamp(flash_.totalBytes() + settings_.announceExtra.value_or(0), 0, 0xFFFF);
    std::vector<std::uint8_t> reply(header.begin(), header.end());
    reply[0] = static_cast<std::uint8_t>(announced >> 8);
    reply[1] = static_cast<std::uint8_t>(announced & 0xFF);
    // An erased flash announces 65535 bytes; like any image it is sent only as
    // far as the flash reaches.
    const auto& image = flash_.image();
    reply.insert(reply.end(), image.begin(), image.begin() + flash_.storedBytes());
    // The limit counts the header bytes as well, and can only shorten the reply.
    if (settings_.stopReplyAfter)
        reply.resize(
            std::min(reply.size(), static_cast<std::size_t>(std::max(*settings_.stopReplyAfter, 0))));
    for (std::uint8_t b : reply) send(b, at);
}

void Board::acknowledge(TimePoint at) {
    if (settings_.neverAck) return;
    send(settings_.wrongAck.value_or(board::kAckByte), at + settings_.ackDelay);
}

void Board::send(std::uint8_t byte, TimePoint readyAt) {
    // The line keeps the order of the bytes; paced, a byte arrives one byte time
    // after it was started.
    TimePoint at = std::max(readyAt, lastOutputAt_);
    if (settings_.paced) at += kByteTime;
    // Times in the queue never decrease, so takeOutput and nextDue need to look only at its front.
    lastOutputAt_ = at;
    output_.push_back({at, byte});
}

void Board::startPlaying(int sequence, TimePoint at) {
    record("play sequence " + std::to_string(sequence));
    // Playing is cleared first, so asking for a sequence that can't be played also ends the one
    // running.
    player_ = Player{false, sequence, 0};
    if (flash_.playable(sequence)) playStep(0, at);
}

void Board::playStep(int step, TimePoint at) {
    // The player reads the flash at every step, so a flash erased or
    // programmed meanwhile takes effect at once.
    if (!flash_.playable(player_.sequence)) {
        player_.playing = false;
        ++changes_;
        return;
    }
    // The flash may have been programmed with fewer steps since the last one.
    if (step >= flash_.stepCount(player_.sequence)) step = 0;
    const auto& image = flash_.image();
    const int base = flash_.stepOffset(player_.sequence) + step * kBytesPerStep;
    std::copy_n(image.begin() + base, kChannels, positions_.begin());
    // The duration follows the channel positions, high byte first: 0x01 0x2C is 300 units.
    const int units = image[base + kChannels] << 8 | image[base + kChannels + 1];
    // A step of no duration is still held for one unit.
    nextStepAt_ = at + kDurationUnit * std::max(units, 1);
    player_.playing = true;
    player_.step = step;
    record("play sequence " + std::to_string(player_.sequence) + " step " + std::to_string(step));
}

void Board::record(std::string line) {
    log_.push_back(std::move(line));
    if (log_.size() > kLogLines) log_.pop_front();
    ++changes_;
    // Runs inside the board's step, so the handler may see a state half changed: the line for a
    // new sequence comes before the player is set.
    if (onFrame) onFrame(log_.back());
}

}  // namespace tolvane::sim
