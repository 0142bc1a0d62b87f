#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/import_error.h"
#include "model/sequence_data.h"

namespace tolvane {

// One row per step under the header sequence,step,ch0,...,ch11,duration_ms;
// commas and CR LF whatever the locale.
std::string writeSequenceCsv(const SequenceStore& store);

// Reads what writeSequenceCsv writes, and what a spreadsheet saves of it
// (quoted fields and header, ';' between the fields, a UTF-8 byte order mark,
// LF or CR LF line ends, the order of the sequences changed). Each
// sequence's steps come in order from 0. Nothing on any error.
std::optional<SequenceStore> readSequenceCsv(std::string_view bytes, ImportError& error);

// Whether the bytes open with the header row, as a spreadsheet may write it.
bool looksLikeCsv(std::string_view bytes);

// The header row, by which an import tells a CSV file.
inline constexpr std::string_view kCsvHeader =
    "sequence,step,ch0,ch1,ch2,ch3,ch4,ch5,ch6,ch7,ch8,ch9,ch10,ch11,duration_ms";

}  // namespace tolvane
