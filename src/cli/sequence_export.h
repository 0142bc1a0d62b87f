#pragma once

#include <QString>
#include <QTextStream>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "cli/cli_arguments.h"
#include "files/file_access.h"
#include "model/sequence_data.h"

namespace tolvane::cli {

// `export`: the store read from a sequence file, as a C header, JSON or CSV;
// the C header and the JSON name the channels of a robot profile.
int exportSequences(const CliArguments& args, const SequenceStore& store, QTextStream& out, QTextStream& err,
                    const std::array<std::string, kChannels>& names = {});

// `import`: a JSON or CSV export back into a sequence file; nothing is written
// unless all of it is valid.
int importSequences(const CliArguments& args, QTextStream& out, QTextStream& err);

// A store that fits no board, as check and import say it.
QString overBudgetText(const QString& file, int bytes);

// Into `output` the safe way, or to standard output when it is empty.
FileResult writeOutput(const QString& output, std::string_view bytes);
// Says why `output` was not written; the exit code for it.
int writeFailed(QTextStream& err, const QString& output, const FileResult& result);
// The whole of a JSON or CSV input ("-": standard input), bounded; nothing when it cannot be read (said on
// err).
std::optional<std::string> readInput(const QString& file, QTextStream& err);
// "standard input" for "-", else the name as messages show it.
QString inputName(const QString& file);
// "1 step", "2 steps".
QString stepsText(int steps);

}  // namespace tolvane::cli
