#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "link/board_protocol.h"
#include "model/constants.h"
#include "model/sequence_data.h"

namespace tolvane {

// The board's view of the store: step counts and byte offsets of the 16 sequences.
struct SequenceTable {
    std::array<std::int32_t, kSequences> counts{};
    std::array<std::int32_t, kSequences> offsets{};
    std::int32_t totalBytes = 0;
};

// One whole number of 20 ms units, the nearest with halves to even, for both bytes.
std::array<std::uint8_t, 2> durationBytes(std::int32_t milliseconds);
// The milliseconds the board keeps of a duration, a whole number of units.
std::int32_t storedDuration(std::int32_t milliseconds);

// Counts, offsets and total as the store holds them now.
SequenceTable tableOf(const SequenceStore& store);

// Every step of sequence 0, then 1, ..., in order, 14 bytes each.
std::vector<std::uint8_t> imageStream(const SequenceStore& store);

// The 67 bytes that open programming: code, length, the table.
std::vector<std::uint8_t> programHeader(const SequenceTable& table);

// The 66 bytes that open a read reply; nothing when a count or offset does
// not fit 16 signed bits (an erased flash reads as all 255).
std::optional<SequenceTable> decodeReadHeader(const std::uint8_t* header);

// Whether a table read from the board is one programming could have written:
// at most 256 steps a sequence, offsets as the program lays them out, and a
// total of 14 bytes a step (or, with `overflowAllowed`, more than the flash holds, which is cut).
bool isProgramLayout(const SequenceTable& table, bool overflowAllowed = true);

// Builds a store from the image bytes that arrived of a reply. Only steps whose records
// arrived are taken: with salvage the table is cut to them (counts, offsets
// and total recomputed), without it a table asking for more fails.
std::optional<SequenceStore> convertImage(SequenceTable& table, std::span<const std::uint8_t> image,
                                          bool salvage);

}  // namespace tolvane
