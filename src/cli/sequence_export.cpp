/*
 * Turns a sequence store into a C header, JSON or CSV, and a JSON or CSV export back into a
 * sequence file. Both commands build their output in memory first and hand it to writeOutput, so a
 * refused input or store leaves no output behind. Failures are told on err and become an exit
 * code. The closing message on out appears only for a named output file, which keeps standard
 * output to the exported bytes.
 */
#include "cli/sequence_export.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "cli/interrupts.h"
#include "cli/sequence_json.h"
#include "files/c_header.h"
#include "files/sequence_csv.h"
#include "files/sequence_file.h"
#include "link/flash_image.h"

namespace tolvane::cli {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QString outputName(const QString& output) {
    return output.isEmpty() ? QStringLiteral("standard output") : shownName(output);
}

// The first bytes tell the format: JSON opens with a brace, CSV with its header row.
enum class Detected { Json, Csv, Unknown };

Detected detect(std::string_view bytes) {
    // A UTF-8 byte order mark is no blank: left in place, it would be taken for the first
    // character and hide the brace behind it.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const auto first = bytes.find_first_not_of(" \t\r\n");
    // Input of nothing but blanks, or none at all, gives npos, so the index is tested before it is
    // used.
    if (first != std::string_view::npos && bytes[first] == '{') return Detected::Json;
    if (looksLikeCsv(bytes)) return Detected::Csv;
    return Detected::Unknown;
}

}  // namespace

QString stepsText(int steps) { return QString::number(steps) + (steps == 1 ? " step" : " steps"); }

QString overBudgetText(const QString& file, int bytes) {
    return QStringLiteral("%1: %2 bytes of %3: too many steps for the board's flash.")
        .arg(file)
        .arg(bytes)
        .arg(kFlashBytes);
}

FileResult writeOutput(const QString& output, std::string_view bytes) {
    // A full disk or a closed pipe must not pass for a finished export.
    if (output.isEmpty()) return writeStream(STDOUT_FILENO, bytes);
    WriteOptions options;
    // Half a save would leave a stray temporary file or a file rewritten halfway: a signal
    // waits for its end. A stream (a FIFO, a device, standard output) has neither, so a
    // signal ends a stalled one at once.
    options.mustFinish = [](bool busy) { interruptsDeferred = busy ? 1 : 0; };
    return writeFileSafely(argumentBytes(output).toStdString(), bytes, options);
}

int writeFailed(QTextStream& err, const QString& output, const FileResult& result) {
    err << outputName(output) << ": cannot be written: " << q(result.error) << '\n';
    // A reader that closed its end of the pipe gets an exit code of its own; other write errors
    // share the one for bad input.
    return result.error == kReaderGone ? kOutputClosed : kBadInput;
}

std::optional<std::string> readInput(const QString& file, QTextStream& err) {
    RegularFileReader reader;
    std::string bytes;
    const FileResult opened = file == QLatin1String("-")
                                  ? reader.openStandardInput()
                                  : reader.open(argumentBytes(file).toStdString(), true);
    if (opened.ok) {
        // The reading happens in the condition, 65536 bytes asked for at a time. The loop ends
        // alike at the end of the input and on an error, so the error text is looked at
        // afterwards.
        while (reader.readChunk(bytes, 64 * 1024, RegularFileReader::kLargestInput)) {
        }
    }
    const std::string readError = opened.ok ? reader.error() : opened.error;
    // What was read before an error is dropped with the return, so a caller never sees half an
    // input. An empty optional means failure, while an empty file comes back as an empty string.
    if (!readError.empty()) {
        err << inputName(file) << ": cannot be read: " << q(readError) << '\n';
        return std::nullopt;
    }
    return bytes;
}

QString inputName(const QString& file) {
    return file == QLatin1String("-") ? QStringLiteral("standard input") : shownName(file);
}

int exportSequences(const CliArguments& args, const SequenceStore& store, QTextStream& out, QTextStream& err,
                    const std::array<std::string, kChannels>& names) {
    using F = CliArguments::Format;
    // Worked out once, for the limit, the warning and the closing message alike.
    const int bytesUsed = tableOf(store).totalBytes;
    std::string text;
    switch (args.format) {
        case F::C:
            // The header is what the board stores; a store it cannot hold has no such bytes.
            if (bytesUsed > kFlashBytes) {
                err << overBudgetText(inputName(args.file), bytesUsed) << '\n';
                return kBadInput;
            }
            text = writeCHeader(store, {args.cName.toStdString(), args.split, names});
            break;
        case F::Json:
            text = writeSequenceJson(store, names).toStdString();
            break;
        case F::Csv:
            text = writeSequenceCsv(store);
            break;
    }
    // JSON and CSV may hold more than the board does, so they are written with a warning. The C
    // format has already returned above in that case.
    if (bytesUsed > kFlashBytes)
        err << "Warning: " << overBudgetText(inputName(args.file), bytesUsed) << '\n';
    // writeOutput can write straight to the descriptor, past the streams' buffers. Text still
    // waiting in them would otherwise appear after the exported bytes.
    err.flush();
    out.flush();
    if (const FileResult written = writeOutput(args.output, text); !written.ok)
        return writeFailed(err, args.output, written);
    if (args.split) {
        // The last character of the name gives way to 'c': "arm.h" is joined by "arm.c" in the
        // same directory.
        const QString source = args.output.left(args.output.size() - 1) + 'c';
        // Only the bare file name goes into the source: for "out/arm.h" that is "arm.h", which is
        // right because the two files lie side by side.
        const std::string header = argumentBytes(QFileInfo(args.output).fileName()).toStdString();
        const std::string bytes = writeCSource(store, header, {args.cName.toStdString(), true});
        if (const FileResult written = writeOutput(source, bytes); !written.ok)
            return writeFailed(err, source, written);
    }
    if (!args.output.isEmpty())
        out << "Exported " << stepsText(store.totalSteps()) << " (" << bytesUsed << " bytes) to "
            << outputName(args.output) << ".\n";
    return kDone;
}

int importSequences(const CliArguments& args, QTextStream& out, QTextStream& err) {
    const std::optional<std::string> input = readInput(args.file, err);
    // readInput has already said on err what went wrong.
    if (!input) return kBadInput;
    const std::string& bytes = *input;
    const QString name = inputName(args.file);
    ImportError error;
    std::optional<SequenceStore> store;
    switch (detect(bytes)) {
        case Detected::Json:
            store = tolvane::readSequenceJson(bytes, error);
            break;
        case Detected::Csv:
            store = readSequenceCsv(bytes, error);
            break;
        case Detected::Unknown:
            err << name
                << ": expected a JSON export (opening with '{') or a CSV export (opening with the row "
                << q(std::string(kCsvHeader)) << ")\n";
            return kBadInput;
    }
    if (!store) {
        err << name << ": " << q(error.place) << ": expected " << q(error.expected) << '\n';
        return kBadInput;
    }
    const int bytesUsed = tableOf(*store).totalBytes;
    // Too many steps for the flash do not stop an import: the file is still written, so the
    // sequences can be shortened afterwards.
    if (bytesUsed > kFlashBytes) err << "Warning: " << overBudgetText(name, bytesUsed) << '\n';
    err.flush();
    out.flush();
    if (const FileResult written = writeOutput(args.output, writeSequenceFile(*store)); !written.ok)
        return writeFailed(err, args.output, written);
    if (!args.output.isEmpty())
        out << "Imported " << stepsText(store->totalSteps()) << " (" << bytesUsed << " bytes) into "
            << outputName(args.output) << ".\n";
    return kDone;
}

}  // namespace tolvane::cli
