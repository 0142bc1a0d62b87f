#include "qt/simulated_port.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace tolvane::gui {

namespace {

sim::BoardSettings pacedSettings() {
    sim::BoardSettings settings;
    settings.paced = true;
    return settings;
}

}  // namespace

SimulatedPort::SimulatedPort(std::int16_t answeredPort, QObject* parent)
    : QObject(parent), board_(pacedSettings()), answeredPort_(answeredPort), commPort_(answeredPort) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SimulatedPort::serve);
    board_.onFrame = [this](const std::string&) { ++framesLogged_; };
    lineReady_.onWake = [this] { lineReadyDue(); };
}

int SimulatedPort::outBufferCount() const {
    if (!open_) return 0;
    const sim::TimePoint now = sim::Clock::now();
    // Compared before subtracting: before the first byte the time is the clock's least.
    if (board_.inputDoneAt() <= now) return 0;
    const auto onLine = board_.inputDoneAt() - now;
    return static_cast<int>(std::min<long long>(onLine / sim::kByteTime + 1, INT_MAX));
}

void SimulatedPort::lineReadyDue() {
    if (!open_) return;
    // Awake anyway: the board takes what has arrived.
    serve();
    if (outBufferCount() > kLineReadyBytes) {
        lineReady_.wakeAt(std::max(board_.inputDoneAt() - kLineReadyAhead,
                                   sim::Clock::now() + std::chrono::microseconds(100)));
    } else {
        const sim::TimePoint before = board_.inputDoneAt();
        if (onLineReady) onLineReady();
        // Nothing followed: the last byte is taken when it has arrived, an answer may wait for it.
        if (board_.inputDoneAt() == before && before > sim::Clock::now()) lineReady_.wakeAt(before);
    }
    // With the line's wake-up set again, the board's own timer leaves the bytes written to it.
    arm();
}

std::string SimulatedPort::deviceFor(std::int16_t port) const {
    return port == answeredPort_ ? kDevice : std::string();
}

void SimulatedPort::setInBufferSize(int bytes) {
    // A smaller capacity drops nothing that already waits; serve just adds no more until there is
    // room.
    capacity_ = static_cast<std::size_t>(std::max(bytes, kMinInBufferSize));
}

void SimulatedPort::setPortOpen(bool open) {
    if (open == open_) return;
    if (!open) {
        open_ = false;
        waiting_.clear();
        return;
    }
    if (commPort_ != answeredPort_) {
        failure_ = {};
        failure_.kind = PortFailure::Kind::NoPort;
        failure_.reason = "no serial device";
        return;
    }
    if (unplugged()) {
        failure_ = {};
        failure_.device = kDevice;
        failure_.kind = PortFailure::Kind::NoDevice;
        failure_.reason = "the simulated board is unplugged";
        return;
    }
    failure_ = {};
    // Bytes that arrived before the open answer no request of ours.
    const std::uint64_t before = board_.changeCount();
    board_.takeOutput(sim::Clock::now());
    waiting_.clear();
    open_ = true;
    // Comes after open_ is set, since loseLink ignores a closed port and a board that has vanished
    // by now would go unreported.
    settle(before);
}

std::vector<std::uint8_t> SimulatedPort::input() {
    if (!open_) return {};
    // With 5 bytes waiting, an inputLen_ of 0 or 8 takes all 5, and 2 takes the oldest 2 and
    // leaves 3.
    const std::size_t n =
        inputLen_ <= 0 ? waiting_.size() : std::min(waiting_.size(), static_cast<std::size_t>(inputLen_));
    std::vector<std::uint8_t> bytes(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(n));
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(n));
    if (n > 0) receive_.noteRead();
    return bytes;
}

void SimulatedPort::setInBufferCount(int count) {
    if (count == 0) waiting_.clear();
}

void SimulatedPort::setRThreshold(int bytes) {
    rThreshold_ = bytes;
    // Bytes already waiting may be the last to come, so they are checked against the new threshold
    // now: with 3 waiting, 3 raises and 4 does not.
    if (bytes > 0 && inBufferCount() >= bytes) raiseReceiveEvents();
}

void SimulatedPort::output(const std::vector<std::uint8_t>& bytes) {
    if (!open_) return;
    const std::uint64_t before = board_.changeCount();
    const sim::TimePoint now = sim::Clock::now();
    for (std::uint8_t b : bytes) board_.receive(b, now);
    // One set earlier comes first and is set again then.
    if (board_.inputDoneAt() > now && !lineReady_.armed())
        lineReady_.wakeAt(board_.inputDoneAt() - kLineReadyAhead);
    // Answers come from the event loop, never from inside the sender's call.
    settle(before);
}

void SimulatedPort::setPaced(bool paced) {
    board_.settings().paced = paced;
    // The timer was set under the old pace, so it is set again from the board's next due time.
    arm();
}

void SimulatedPort::setUnplugged(bool unplugged) {
    if (unplugged == unplugged_) return;
    unplugged_ = unplugged;
    // Plugging back in does not reopen the port; that takes a new setPortOpen.
    if (unplugged_) loseLink();
    emit boardChanged();
}

void SimulatedPort::sendStray(std::uint8_t byte) {
    const std::uint64_t before = board_.changeCount();
    board_.sendStray(byte, sim::Clock::now());
    settle(before);
}

void SimulatedPort::serve() {
    const std::uint64_t before = board_.changeCount();
    const std::vector<std::uint8_t> bytes = board_.takeOutput(sim::Clock::now());
    // With nobody on the line, or the buffer full, what the board sends is lost, as on a wire.
    if (open_)
        for (std::uint8_t b : bytes)
            if (waiting_.size() < capacity_) waiting_.push_back(b);
    // Settled before the event is raised, so the timer is already set for the next byte if the
    // handler waits for more, and a lost link has already emptied waiting_.
    settle(before);
    raiseReceiveEvents();
}

void SimulatedPort::settle(std::uint64_t changesBefore) {
    if (board_.vanished()) loseLink();
    arm();
    if (board_.changeCount() != changesBefore) emit boardChanged();
}

void SimulatedPort::arm() {
    std::optional<sim::TimePoint> due = board_.nextDueBesidesInput();
    // The board takes each byte at its own time whenever it is served: bytes
    // written are taken at the line's own wake-ups (lineReadyDue), the last
    // one, which an answer may wait for, as it arrives. Without those, they
    // are taken in batches, not with a wake-up per byte.
    if (const auto input = board_.nextInputAt(); input && !lineReady_.armed()) {
        const sim::TimePoint batch = std::min(board_.inputDoneAt(), *input + kInputBatch);
        if (!due || batch < *due) due = batch;
    }
    if (!due) {
        timer_.stop();
        return;
    }
    // The line's wake-ups come every millisecond or so: the timer is set again only when its time moved.
    if (timer_.isActive() && armedFor_ == *due) return;
    armedFor_ = *due;
    const sim::TimePoint now = sim::Clock::now();
    // Rounded up, so the timer never fires before the byte is there and spins.
    const auto wait =
        *due <= now ? std::chrono::milliseconds{0} : std::chrono::ceil<std::chrono::milliseconds>(*due - now);
    timer_.start(static_cast<int>(std::min<std::chrono::milliseconds::rep>(wait.count(), INT_MAX)));
}

void SimulatedPort::loseLink() {
    // settle calls this each time for a vanished board; the closed port keeps the loss from being
    // reported twice.
    if (!open_) return;
    open_ = false;
    waiting_.clear();
    // From the event loop, not from inside the board's step or the window's
    // switch, since the handler may show a modal message box.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (onLinkLost) onLinkLost();
        },
        Qt::QueuedConnection);
}

void SimulatedPort::raiseReceiveEvents() {
    receive_.raise([this] { return rThreshold_; }, [this] { return open_ && onComm ? inBufferCount() : 0; },
                   [this] { onComm(); });
}

}  // namespace tolvane::gui
