#include "flash.h"

#include <algorithm>

#include "model/numbers.h"

namespace tolvane::sim {

namespace {

void putWord(Flash::Header& header, int index, int value) {
    header[index] = static_cast<std::uint8_t>(value >> 8);
    header[index + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

// Whole 20 ms units, halves to the even one. A negative duration has no meaning
// on the board and is held as short as possible.
int durationUnits(std::int16_t milliseconds) {
    return static_cast<int>(std::clamp(roundHalfEven(milliseconds / 20.0), 0.0, 65535.0));
}

}  // namespace

Flash Flash::fromStore(const SequenceStore& store) {
    Flash flash;
    Header header{};
    int below = 0;
    for (int s = 0; s < kSequences; ++s) {
        const int count = std::clamp<int>(store.SeqStepCount[s], 0, kSteps);
        putWord(header, 2 + 4 * s, count);
        putWord(header, 4 + 4 * s, count == 0 ? 0 : below);
        const StoredSequence& seq = store.SeqData[s];
        for (int j = 0; j < count; ++j) {
            const int base = below + j * kBytesPerStep;
            for (int c = 0; c < kChannels; ++c) flash.setImageByte(base + c, seq.Positions[j][c]);
            const int units = durationUnits(seq.Durations[j]);
            flash.setImageByte(base + kChannels, static_cast<std::uint8_t>(units >> 8));
            flash.setImageByte(base + kChannels + 1, static_cast<std::uint8_t>(units & 0xFF));
        }
        below += count * kBytesPerStep;
    }
    putWord(header, 0, below);
    flash.setHeader(header);
    return flash;
}

void Flash::erase() {
    header_.fill(0xFF);
    image_.fill(0xFF);
}

void Flash::setImageByte(int index, std::uint8_t byte) {
    if (index >= 0 && index < kFlashBytes) image_[index] = byte;
}

int Flash::storedBytes() const { return std::min(totalBytes(), kFlashBytes); }

bool Flash::playable(int sequence) const {
    if (sequence < 0 || sequence >= kSequences) return false;
    const int count = stepCount(sequence);
    return count > 0 && count <= kSteps && stepOffset(sequence) + count * kBytesPerStep <= storedBytes();
}

}  // namespace tolvane::sim
