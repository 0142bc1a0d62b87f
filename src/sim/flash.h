#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "link/board_protocol.h"
#include "model/constants.h"
#include "model/sequence_data.h"

namespace tolvane::sim {

// The board's flash: a header (image length, then the sequence table, laid out
// as in the read reply) and the image of step records.
class Flash {
public:
    static constexpr int kHeaderBytes = board::kReadHeaderBytes;
    using Header = std::array<std::uint8_t, kHeaderBytes>;
    using Image = std::array<std::uint8_t, kFlashBytes>;

    // The flash a program of these sequences leaves; steps past the capacity are not stored.
    static Flash fromStore(const SequenceStore& store);

    // Every byte reads 255 afterwards, as erased flash does.
    void erase();
    // A new header starts a new image: nothing of it is written yet.
    void setHeader(const Header& header) {
        header_ = header;
        written_ = 0;
    }
    // Bytes past the capacity are dropped.
    void setImageByte(int index, std::uint8_t byte);

    // The image length the header announces, 0 to 65535.
    int totalBytes() const { return word(0); }
    // The part of the announced image the flash can hold.
    int storedBytes() const;
    // The image bytes written since the header, as far as the first one missing:
    // fewer than stored when programming broke off.
    int writtenBytes() const { return std::min(written_, storedBytes()); }
    int stepCount(int sequence) const { return word(2 + 4 * sequence); }
    int stepOffset(int sequence) const { return word(4 + 4 * sequence); }
    // Whether the sequence has steps and all of them lie within the stored image.
    bool playable(int sequence) const;

    const Header& header() const { return header_; }
    const Image& image() const { return image_; }

private:
    int word(int index) const { return header_[index] << 8 | header_[index + 1]; }

    // A board without a sequence file holds an empty but valid flash: no bytes, no steps.
    Header header_{};
    Image image_{};
    int written_ = 0;
};

}  // namespace tolvane::sim
