#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/sequence_data.h"

namespace tolvane {

// The sequence file as bytes: ASCII, every line ended by CR LF.
std::string writeSequenceFile(const SequenceStore& store);

// Reads a whole file into a fresh store; any format error gives nothing, so a
// caller never sees half a file. Lines may end in CR LF or in LF alone.
std::optional<SequenceStore> readSequenceFile(std::string_view bytes, std::string_view decimalSeparator);

// Where a file first departs from the format, and what was expected there.
struct SequenceFileError {
    int line = 0;
    std::string expected;
};

// The same reader, telling the first error when there is one.
std::optional<SequenceStore> readSequenceFile(std::string_view bytes, std::string_view decimalSeparator,
                                              SequenceFileError& error);

// Where a file's bytes come from: appends the next chunk, false once there is none.
using ByteSource = std::function<bool(std::string&)>;

// A valid line is under 100 characters; anything this long is no sequence file.
inline constexpr std::size_t kMaxLineLength = 4096;

// The reader on bytes that arrive in chunks: it holds one line at a time and
// stops once the last sequence's steps are in. With `linesAfter` it reads on
// to count the lines after them, which the format ignores.
std::optional<SequenceStore> readSequenceFile(const ByteSource& source, std::string_view decimalSeparator,
                                              SequenceFileError& error, int* linesAfter = nullptr);

}  // namespace tolvane
