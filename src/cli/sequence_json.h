#pragma once

#include <QByteArray>
#include <array>
#include <optional>
#include <string>

#include "files/import_error.h"
#include "files/sequence_json_reader.h"
#include "model/sequence_data.h"

namespace tolvane::cli {

// {"format": "tolvane-sequences", "version": 1, "sequences": [16 x {"steps": [...]}]},
// each step {"positions": [12 numbers], "duration_ms": N}; the schema beside the program says the same.
// With a robot's names, "channels": [12 x {"name": ...}] follows; the import
// takes the member when it is there, and the sequence file has no place for it.
QByteArray writeSequenceJson(const SequenceStore& store,
                             const std::array<std::string, kChannels>& names = {});

// Reads that format and nothing else: an unknown key is refused rather than
// dropped, so a misspelt "duration" cannot pass unnoticed, and so is a key
// given twice (see tolvane::readSequenceJson).
std::optional<SequenceStore> readSequenceJson(const QByteArray& bytes, ImportError& error);

inline constexpr const char* kJsonFormat = kSequenceJsonFormat;
inline constexpr int kJsonVersion = kSequenceJsonVersion;

}  // namespace tolvane::cli
