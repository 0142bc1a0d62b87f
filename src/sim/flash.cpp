/*
 * Stores the board's header and image bytes as they arrive; step counts and offsets are read from
 * the header on demand, so a new header takes effect at once.
 */
#include "sim/flash.h"

#include <algorithm>

#include "link/flash_image.h"

namespace tolvane::sim {

// The same header and image the program sends when it programs these sequences.
Flash Flash::fromStore(const SequenceStore& store) {
    Flash flash;
    const std::vector<std::uint8_t> programmed = programHeader(tableOf(store));
    Header header{};
    // Skips the leading command byte, which Board::command likewise takes before the header is
    // collected.
    std::copy(programmed.begin() + 1, programmed.end(), header.begin());
    flash.setHeader(header);
    const std::vector<std::uint8_t> image = imageStream(store);
    for (std::size_t i = 0; i < image.size(); ++i) flash.setImageByte(static_cast<int>(i), image[i]);
    return flash;
}

void Flash::erase() {
    header_.fill(0xFF);
    image_.fill(0xFF);
    written_ = 0;
}

void Flash::setImageByte(int index, std::uint8_t byte) {
    if (index < 0 || index >= kFlashBytes) return;
    image_[index] = byte;
    // Counts an unbroken run only: writes at 0, 1 and 3 leave 2.
    if (index == written_) ++written_;
}

int Flash::storedBytes() const { return std::min(totalBytes(), kFlashBytes); }

bool Flash::playable(int sequence) const {
    if (sequence < 0 || sequence >= kSequences) return false;
    const int count = stepCount(sequence);
    // Keeps Board::playStep inside the image, since storedBytes never exceeds kFlashBytes.
    return count > 0 && count <= kSteps && stepOffset(sequence) + count * kBytesPerStep <= storedBytes();
}

}  // namespace tolvane::sim
