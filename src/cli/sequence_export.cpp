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
    return output.isEmpty() ? QStringLiteral("standard output") : output;
}

// The first bytes tell the format: JSON opens with a brace, CSV with its header row.
enum class Detected { Json, Csv, Unknown };

Detected detect(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const auto first = bytes.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && bytes[first] == '{') return Detected::Json;
    if (bytes.substr(0, bytes.find_first_of("\r\n")).starts_with("sequence,")) return Detected::Csv;
    return Detected::Unknown;
}

}  // namespace

QString overBudgetText(const QString& file, int bytes) {
    return QStringLiteral("%1: %2 bytes of %3: too many steps for the board's flash.")
        .arg(file)
        .arg(bytes)
        .arg(kFlashBytes);
}

FileResult writeOutput(const QString& output, std::string_view bytes) {
    if (!output.isEmpty()) {
        // Half a save would leave a stray temporary file: a signal waits for its end.
        interruptsDeferred = 1;
        const FileResult saved = writeFileSafely(QFile::encodeName(output).toStdString(), bytes);
        interruptsDeferred = 0;
        return saved;
    }
    QFile out;
    if (!out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered, QFile::DontCloseHandle))
        return {false, out.errorString().toStdString()};
    // A full disk or a closed pipe must not pass for a finished export.
    if (out.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        return {false, out.errorString().toStdString()};
    return {true, {}};
}

int exportSequences(const CliArguments& args, const SequenceStore& store, QTextStream& out, QTextStream& err,
                    const std::array<std::string, kChannels>& names) {
    using F = CliArguments::Format;
    const int bytesUsed = tableOf(store).totalBytes;
    std::string text;
    switch (args.format) {
        case F::C:
            // The header is what the board stores; a store it cannot hold has no such bytes.
            if (bytesUsed > kFlashBytes) {
                err << overBudgetText(args.file, bytesUsed) << '\n';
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
    if (bytesUsed > kFlashBytes) err << "Warning: " << overBudgetText(args.file, bytesUsed) << '\n';
    err.flush();
    out.flush();
    if (const FileResult written = writeOutput(args.output, text); !written.ok) {
        err << outputName(args.output) << ": cannot be written: " << q(written.error) << '\n';
        return kBadInput;
    }
    if (args.split) {
        const QString source = args.output.left(args.output.size() - 1) + 'c';
        const std::string header = QFileInfo(args.output).fileName().toStdString();
        const std::string bytes = writeCSource(store, header, {args.cName.toStdString(), true});
        if (const FileResult written = writeOutput(source, bytes); !written.ok) {
            err << source << ": cannot be written: " << q(written.error) << '\n';
            return kBadInput;
        }
    }
    if (!args.output.isEmpty())
        out << "Exported " << store.totalSteps() << " steps (" << bytesUsed << " bytes) to " << args.output
            << ".\n";
    return kDone;
}

int importSequences(const CliArguments& args, QTextStream& out, QTextStream& err) {
    RegularFileReader file;
    std::string bytes;
    FileResult opened = file.open(QFile::encodeName(args.file).toStdString());
    if (opened.ok) {
        while (file.readChunk(bytes)) {
        }
    }
    const std::string readError = opened.ok ? file.error() : opened.error;
    if (!readError.empty()) {
        err << args.file << ": cannot be read: " << q(readError) << '\n';
        return kBadInput;
    }
    ImportError error;
    std::optional<SequenceStore> store;
    switch (detect(bytes)) {
        case Detected::Json:
            store = readSequenceJson(QByteArray::fromStdString(bytes), error);
            break;
        case Detected::Csv:
            store = readSequenceCsv(bytes, error);
            break;
        case Detected::Unknown:
            err << args.file
                << ": expected a JSON export (opening with '{') or a CSV export (opening with the row "
                << q(std::string(kCsvHeader)) << ")\n";
            return kBadInput;
    }
    if (!store) {
        err << args.file << ": " << q(error.place) << ": expected " << q(error.expected) << '\n';
        return kBadInput;
    }
    const int bytesUsed = tableOf(*store).totalBytes;
    if (bytesUsed > kFlashBytes) err << "Warning: " << overBudgetText(args.file, bytesUsed) << '\n';
    err.flush();
    out.flush();
    if (const FileResult written = writeOutput(args.output, writeSequenceFile(*store)); !written.ok) {
        err << outputName(args.output) << ": cannot be written: " << q(written.error) << '\n';
        return kBadInput;
    }
    if (!args.output.isEmpty())
        out << "Imported " << store->totalSteps() << " steps (" << bytesUsed << " bytes) into " << args.output
            << ".\n";
    return kDone;
}

}  // namespace tolvane::cli
