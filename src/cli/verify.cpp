/*
 * Passes the core's comparison of two stores on, its words turned into a QString.
 */
#include "cli/verify.h"

namespace tolvane::cli {

std::optional<QString> firstDifference(const SequenceStore& sent, const SequenceStore& read) {
    if (const auto words = tolvane::firstMismatch(sent, read)) return QString::fromStdString(*words);
    return std::nullopt;
}

}  // namespace tolvane::cli
