#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/import_error.h"
#include "model/sequence_data.h"

namespace tolvane {

inline constexpr const char* kSequenceJsonFormat = "tolvane-sequences";
inline constexpr int kSequenceJsonVersion = 1;

// Reads {"format": "tolvane-sequences", "version": 1, "sequences": [16 x
// {"steps": [...]}]}, each step {"positions": [12 numbers], "duration_ms": N},
// and nothing else, in one pass straight into the store: strict JSON (RFC
// 8259, UTF-8), no unknown key and no key twice. A syntax error is placed by
// line and column, any other by its JSON pointer. Nothing on any error.
std::optional<SequenceStore> readSequenceJson(std::string_view bytes, ImportError& error);

}  // namespace tolvane
