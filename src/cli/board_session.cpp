/*
 * Carries out one command of the command line and returns its exit code, driving the window model
 * Form1 without a window. Commands that need a file load and check it before a port is opened, so
 * bad input ends the run without touching the board. Board commands call openPort() and then
 * either run transfer(), which clicks one of the form's buttons and reads back how it ended, or
 * send a short command and wait until it is written. The form's store is shared by these steps:
 * programming sends it and reading leaves the board's steps in it. Results go to out_, failures to
 * err_.
 */
#include "cli/board_session.h"

#include <QFile>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include "cli/interrupts.h"
#include "cli/sequence_export.h"
#include "cli/verify.h"
#include "emu/line_load.h"
#include "files/file_access.h"
#include "files/sequence_file.h"
#include "link/board_protocol.h"
#include "link/flash_image.h"
#include "model/user_texts.h"
#include "qt/comm_port_map.h"
#include "robot/limit_check.h"
#include "robot/profile_file.h"

namespace tolvane::cli {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// An empty output argument stands for standard output, so messages name that instead of an empty
// path.
QString BoardSession::outputName() const {
    return args_.output.isEmpty() ? QStringLiteral("standard output") : shownName(args_.output);
}

// Sets the form up before any port is opened. The progress callback captures this, so the session
// must stay at one address for as long as form_ lives.
BoardSession::BoardSession(const CliArguments& arguments, QTextStream& out, QTextStream& err, bool terminal)
    : args_(arguments), out_(out), err_(err), progress_(out, terminal) {
    form_ = std::make_unique<Form1>(platform_);
    // The total handed on is the bar's maximum plus one, added as long long so that the sum is not
    // made in a narrower type. The maximum of -1 that transfer() sets therefore gives a total of
    // 0, which means no scale yet.
    form_->ProgressBarFlash.setViewUpdate([this] {
        const Slider& bar = form_->ProgressBarFlash;
        // A closed pipe or terminal takes no more progress; the transfer goes on.
        if (bar.visible() && out_.status() == QTextStream::Ok)
            progress_.update(bar.value(), static_cast<long long>(bar.maximum()) + 1);
    });
    // The same number of seconds appears in the text failureText() gives for NoAnswer, so the two
    // must come from the same argument.
    form_->setBoardSilenceLimit(std::chrono::seconds(args_.timeoutSeconds));
    // Nothing here can end such a reply with "Abort" and keep what came: it is refused.
    form_->keepOverflowingReplies(false);
}

// The order matters: pending bytes are handed to the port, written out, and then the port is
// closed before the form goes.
BoardSession::~BoardSession() {
    // Closed first, so the window model's goodbye (PC control off) is not sent.
    form_->flushToBoard();
    // Closing straight after the flush could drop bytes still queued, such as a play or stop
    // command. The wait is bounded and its result ignored, because the session ends either way.
    qtPort_.waitForWritten(2000);
    qtPort_.setPortOpen(false);
    // Destroyed here by hand, while the members that the form and its callback use are still
    // alive.
    form_.reset();
}

// Maps the command to its method and passes on that method's exit code. The switch has no default,
// so a compiler that checks enum switches can point out a command added without a case.
int BoardSession::run() {
    using C = CliArguments::Command;
    switch (args_.command) {
        case C::Ports:
            return ports();
        case C::Check:
            return check();
        case C::Program:
            return program();
        case C::Read:
            return read();
        case C::Erase:
            return erase();
        case C::Play:
            return play();
        case C::Stop:
            return stop();
        case C::Reset:
            return reset();
        case C::Export: {
            int code = kDone;
            // An export goes to a file and not into the flash, so a store beyond kFlashBytes is
            // let through here.
            const auto store = loadFile(code, nullptr, true);
            if (!store) return code;
            // Without a robot file a default-built profile supplies the names. If loadRobot()
            // fails, it has already printed why and changed code from kDone to kBadInput.
            const auto profile = args_.robot.isEmpty() ? std::optional<RobotProfile>(RobotProfile{})
                                                       : loadRobot(args_.robot, code);
            return profile ? exportSequences(args_, *store, out_, err_, profile->names()) : code;
        }
        case C::Import:
            return importSequences(args_, out_, err_);
        case C::Robot:
            return robot();
    }
    // Reached only if the command holds a value outside the cases above.
    return kBadInput;
}

// Ends a running transfer by clicking the form's abort button. The flag is set before the click,
// so when the transfer returns, transfer() reports "Interrupted." and not the text for an aborted
// one.
void BoardSession::interrupt() {
    interrupted_ = true;
    form_->Command1.click();
}

// Writes the ports to either stream: out_ for the ports command, err_ as help after a failed open.
// They are shown under CommN names, the form that openPort() recognises in --port.
void BoardSession::listPorts(QTextStream& to, const QString& indent) {
    bool any = false;
    // What the system lists, not what --port bound for this run.
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    QList<gui::ListedPort> listed;
    for (const QSerialPortInfo& info : infos) listed.push_back({info.portName(), info.systemLocation()});
    for (int n = 1; n <= kCommPorts; ++n) {
        const QString device = gui::listedDeviceForComm(n, listed);
        // Numbers with no device are skipped, so the list can have gaps, for example Comm1
        // followed by Comm4.
        if (device.isEmpty()) continue;
        any = true;
        QString description;
        for (const QSerialPortInfo& info : infos)
            if (info.systemLocation() == device && !info.description().isEmpty())
                description = "  " + info.description();
        to << indent << "Comm" << n << "  " << device << description << '\n';
    }
    if (!any) to << indent << "No serial ports found.\n";
}

int BoardSession::ports() {
    listPorts(out_, {});
    return kDone;
}

// Returns the store, or nothing after printing the reason to err_. The caller finds the exit code
// in code; linesAfter may be null if the count of ignored lines is not wanted.
std::optional<SequenceStore> BoardSession::loadFile(int& code, int* linesAfter, bool overBudgetAllowed) {
    // Failure is assumed from the start, so the early returns below need not set it; kDone is
    // stored once the last check has passed.
    code = kBadInput;
    RegularFileReader file;
    const QString name = inputName(args_.file);
    const FileResult opened = args_.fromStandardInput()
                                  ? file.openStandardInput()
                                  : file.open(argumentBytes(args_.file).toStdString(), true);
    if (!opened.ok) {
        err_ << name << ": cannot be read: " << q(opened.error) << '\n';
        return std::nullopt;
    }
    SequenceFileError error;
    // The parser pulls the file chunk by chunk. It has no view of a read failure, which stays in
    // file.error() until it is looked at below.
    const ByteSource chunks = [&](std::string& append) { return file.readChunk(append); };
    auto store = readSequenceFile(chunks, regional_.decimalSeparator(), error, linesAfter);
    // Looked at before the parse result: a read that breaks off midway leaves a shortened text,
    // which could pass as a complete file or be blamed on a wrong line.
    if (!file.error().empty()) {
        err_ << name << ": cannot be read: " << q(file.error()) << '\n';
        return std::nullopt;
    }
    if (!store) {
        err_ << name << ':' << error.line << ": expected " << q(error.expected) << '\n';
        return std::nullopt;
    }
    const int bytesUsed = tableOf(*store).totalBytes;
    // The size is that of the table built for the flash, not of the file on disk. Exactly
    // kFlashBytes still fits.
    if (bytesUsed > kFlashBytes && !overBudgetAllowed) {
        err_ << overBudgetText(name, bytesUsed) << '\n';
        return std::nullopt;
    }
    code = kDone;
    return store;
}

// Reports on a sequence file without opening a port. Notes about timing, rounding or trailing
// lines leave the exit code at kDone; a position beyond a robot limit does not.
int BoardSession::check() {
    int code = kDone;
    int linesAfter = 0;
    const auto store = loadFile(code, &linesAfter);
    if (!store) return code;
    for (int s = 0; s < kSequences; ++s)
        if (store->SeqStepCount[s] > 0)
            out_ << "Sequence " << s << ": " << store->SeqStepCount[s] << " steps\n";
    out_ << inputName(args_.file) << ": " << store->totalSteps() << " steps, " << tableOf(*store).totalBytes
         << " bytes of " << kFlashBytes << ".\n";
    if (linesAfter > 0)
        out_ << "Note: " << linesAfter << (linesAfter == 1 ? " line" : " lines")
             << " after the last sequence ignored.\n";
    // A step is listed when its duration is shorter than the time needed to send its changed
    // positions. At about 2.3 ms a channel, a step that changes four channels needs some 9 ms, so
    // one of 5 ms is noted. Several such steps share one note that names the first, to keep long
    // sequences readable.
    for (int s = 0; s < kSequences; ++s) {
        const std::vector<int> over = stepsOverLine(*store, s);
        if (over.empty()) continue;
        if (over.size() == 1)
            out_ << "Note: step " << over.front() << " of sequence " << s
                 << " is shorter than the line's time for the positions it changes (about 2.3 ms a channel);"
                    " played from the PC, the board falls up to one pose behind it.\n";
        else
            out_
                << "Note: " << over.size() << " steps of sequence " << s
                << " are shorter than the line's time for the positions they change (about 2.3 ms a channel),"
                   " the first step "
                << over.front() << "; played from the PC, the board falls up to one pose behind them.\n";
    }
    // Each entry describes the first rounded step of a sequence, and its count includes that step.
    // A count of 3 thus adds "3 durations of this sequence are rounded" to the line, while a count
    // of 1 adds nothing.
    for (const RoundedDurations& r : roundedDurations(*store)) {
        out_ << "Note: step " << r.firstStep << " of sequence " << r.sequence << ": " << r.milliseconds
             << " ms is stored as " << r.stored << " ms";
        if (r.count > 1) out_ << "; " << r.count << " durations of this sequence are rounded";
        out_ << ".\n";
    }
    if (args_.robot.isEmpty()) return kDone;
    const auto profile = loadRobot(args_.robot, code);
    if (!profile) return code;
    // The store is only compared here, not clamped, so the report shows the positions as they are
    // in the file.
    const std::vector<LimitBreach> breaches = limitBreaches(*store, *profile);
    for (const LimitBreach& b : breaches) out_ << "Beyond a limit: " << q(breachText(b, *profile)) << "\n";
    if (breaches.empty()) {
        out_ << "Every step is within the limits of " << shownName(args_.robot) << ".\n";
        return kDone;
    }
    out_ << breaches.size() << (breaches.size() == 1 ? " position" : " positions") << " beyond the limits of "
         << shownName(args_.robot) << ".\n";
    // A file that reads well but goes beyond a limit ends with kBoardFailed, not with the
    // kBadInput of a file that cannot be read, although no board was involved.
    return kBoardFailed;
}

// Writes to code only on failure. Callers must therefore bring it in as kDone, as they do by
// initialising it or by a successful loadFile().
std::optional<RobotProfile> BoardSession::loadRobot(const QString& path, int& code) {
    ImportError error;
    auto profile = readProfileFile(argumentBytes(path).toStdString(), error);
    if (!profile) {
        err_ << shownName(path) << ": " << q(error.place) << ": expected " << q(error.expected) << '\n';
        code = kBadInput;
    }
    return profile;
}

// Here the file argument is the robot profile itself, not a sequence file.
int BoardSession::robot() {
    int code = kDone;
    const auto profile = loadRobot(args_.file, code);
    if (!profile) return code;
    out_ << shownName(args_.file) << ": "
         << (profile->name.empty() ? QStringLiteral("a profile without a name")
                                   : "\"" + q(profile->name) + "\"")
         << "\n";
    // A negative width aligns to the left and a positive one to the right. The widths must match
    // those of the rows below, or the columns drift apart. A name longer than 20 characters is not
    // cut and pushes the rest of its row to the right.
    out_ << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
                .arg("Channel", -8)
                .arg("Name", -20)
                .arg("Min", 4)
                .arg("Max", 4)
                .arg("Home", 4)
                .arg("Reversed");
    for (int c = 0; c < kChannels; ++c) {
        const ChannelProfile& ch = profile->channels[c];
        out_ << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
                    .arg("Ch" + QString::number(c), -8)
                    .arg(q(ch.name), -20)
                    .arg(ch.min, 4)
                    .arg(ch.max, 4)
                    .arg(ch.home, 4)
                    .arg(ch.reversed ? "yes" : "no");
    }
    return kDone;
}

// Opens the port named by --port and returns kDone, or prints the reason with advice to err_ and
// returns kPortFailed. Board commands call it before anything is sent.
int BoardSession::openPort() {
    static const QRegularExpression comm("^comm([0-9]+)$", QRegularExpression::CaseInsensitiveOption);
    int entry = 0;
    const auto m = comm.match(args_.port);
    // "comm3", in any letter case, picks entry 2 of the list, which counts from 0. Anything else
    // is taken as a device and bound to Comm1, entry 0. That includes comm0, a number above
    // kCommPorts and one too long for an int, since toInt() then gives 0.
    if (const int n = m.hasMatch() ? m.captured(1).toInt() : 0; n >= 1 && n <= kCommPorts)
        entry = n - 1;
    else
        qtPort_.bindPort(1, args_.port);
    // Choosing the entry is what opens the port, so a binding has to be made before it. The choice
    // returns no result; success is read from the port itself.
    form_->ComboPort.choose(entry);
    if (qtPort_.portOpen()) return kDone;

    const PortFailure why = qtPort_.lastFailure();
    switch (why.kind) {
        case PortFailure::Kind::NoPort:
            err_ << "Cannot open " << shownName(args_.port)
                 << ": no serial port is connected for it. Serial ports here:\n";
            listPorts(err_, "  ");
            break;
        case PortFailure::Kind::Permission: {
            // If the group that owns the device is not known, the advice falls back to dialout,
            // the usual group for serial ports on many Linux systems.
            const QString group = why.group.empty() ? QStringLiteral("dialout") : q(why.group);
            err_ << "Cannot open " << shownName(q(why.device))
                 << ": permission denied. Add your user to the group " << group << " (sudo usermod -aG "
                 << group << " $USER), then log in again.\n";
            break;
        }
        case PortFailure::Kind::NoDevice:
            err_ << "Cannot open " << shownName(q(why.device)) << ": no such device. Serial ports here:\n";
            listPorts(err_, "  ");
            break;
        case PortFailure::Kind::Busy:
        case PortFailure::Kind::Other:
            err_ << "Cannot open " << shownName(q(why.device)) << ": " << q(why.reason) << ".\n";
            break;
    }
    err_.flush();
    out_.flush();
    return kPortFailed;
}

// Runs one transfer from click to end, with progress and a message on failure, and returns how it
// ended. The port must already be open. NothingToRead is returned without a message unless the
// user interrupted, so callers of a read have to deal with it themselves.
TransferEnd BoardSession::transfer(CommandButton& button, const QString& label) {
    progress_.begin(label);
    // No scale until the transfer sets its own, so the last one's is not shown.
    form_->ProgressBarFlash.setMaximum(-1);
    // A signal now ends the transfer as "Abort" does, through the event loop.
    interruptsDeferred = 1;
    // The click comes back when the transfer is over, which is why lastTransfer() can be read
    // right after it and describes this transfer.
    button.click();
    // The deferral covers just the click: once it has returned, there is no transfer left that an
    // abort could end.
    interruptsDeferred = 0;
    const TransferEnd end = form_->lastTransfer();
    const bool done = succeeded(end);
    progress_.end(done);
    if (done) return end;
    // An empty flash is an answer; each command says what it means for it.
    if (end.outcome == TransferOutcome::NothingToRead && !interrupted_) return end;
    if (interrupted_)
        err_ << "Interrupted.";
    else
        err_ << failureText(end);
    err_ << '\n' << Qt::flush;
    return end;
}

// Turns a failed outcome into one line for the user. The switch lists the outcomes without a
// default, so a new one can be noticed by the compiler.
QString BoardSession::failureText(const TransferEnd& end) const {
    using O = TransferOutcome;
    switch (end.outcome) {
        case O::LinkLost:
            return "The board went away: " + shownName(args_.port) + " is no longer available.";
        case O::NoAnswer: {
            QString text = QStringLiteral("The board did not answer within %1 s.").arg(args_.timeoutSeconds);
            // Both additions can follow the first sentence. The byte is shown as two upper-case
            // hex digits: 10 becomes "a", then "0a", then "0A".
            if (end.wrongAnswer)
                text += QStringLiteral(" It answered 0x%1 instead of the acknowledgement.")
                            .arg(QString::number(*end.wrongAnswer, 16).rightJustified(2, '0').toUpper());
            if (end.earlyAcks > 0) text += " An acknowledgement came before its block could have arrived.";
            return text;
        }
        case O::Interrupted:
            return QStringLiteral("The transfer was interrupted for %1 s: the board gave the frame up.")
                .arg(end.heldUpSeconds());
        case O::ReadingError:
            return texts::kReadingError;
        case O::FlashCorrupted:
            return "The board's flash is erased or corrupted: its table is not one programming writes.";
        case O::Aborted:
            return texts::kOperationAborted;
        case O::OverBudget:
            return QStringLiteral("Too many steps for the board's flash: at most %1 bytes.").arg(kFlashBytes);
        case O::NoConnection:
            return texts::kNoConnection;
        case O::Busy:
            return "Another transfer is under way.";
        // transfer() does not ask for the text of a success, and an empty flash is left to the
        // callers, so these share the general text below.
        case O::None:
        case O::NothingToRead:
        case O::Erased:
        case O::Programmed:
        case O::Read:
            break;
    }
    return "The transfer did not end.";
}

// Checks the file and the robot's limits first, then opens the port, programs and, with --verify,
// reads the flash back and compares. A refusal over limits thus comes before the board is
// involved.
int BoardSession::program() {
    int code = kDone;
    auto store = loadFile(code);
    if (!store) return code;
    if (!args_.robot.isEmpty()) {
        const auto profile = loadRobot(args_.robot, code);
        if (!profile) return code;
        const std::vector<LimitBreach> breaches = limitBreaches(*store, *profile);
        if (!breaches.empty()) {
            const QString count = QString::number(breaches.size()) +
                                  (breaches.size() == 1 ? " position" : " positions") +
                                  " beyond the limits of " + shownName(args_.robot);
            // With neither option the breaches are listed one by one and nothing is sent. If both
            // were set, clamping would win, because it is tested first below.
            if (!args_.clamp && !args_.force) {
                for (const LimitBreach& b : breaches)
                    err_ << "Beyond a limit: " << q(breachText(b, *profile)) << "\n";
                err_ << shownName(args_.file) << ": " << count
                     << ". Not programmed: --clamp brings them to the limits, --force programs them as they "
                        "are.\n";
                return kBadInput;
            }
            if (args_.clamp) {
                // Changes the loaded store in place, so the clamped positions are the ones
                // programmed, counted and later verified. The count in the message was made up
                // before this and still tells how many were out of range.
                clampToLimits(*store, *profile);
                out_ << "Clamped " << count << ".\n";
            } else {
                out_ << "Programming " << count << " as they are.\n";
            }
        }
    }
    if (const int c = openPort(); c != kDone) return c;
    // The form programs its own store, so the loaded one has to be put there before the button is
    // clicked.
    form_->replaceStore(*store);
    if (const TransferEnd end = transfer(form_->CommandFlash, "Programming"); !succeeded(end)) {
        // A transfer that fails after it began to change the flash can leave neither the old nor
        // the new content there, so the user is told.
        if (end.flashChanged) err_ << "The board's flash may be partly written.\n";
        return kBoardFailed;
    }
    out_ << "Programmed " << store->totalSteps() << " steps (" << form_->data.TotalBytes
         << " bytes) into the board.\n";
    if (!args_.verify) return kDone;
    // The expected content is worked out from the loaded store, with durations as the flash holds
    // them; otherwise rounding would show up as a difference. The form's store cannot serve for
    // this, since the read below replaces it with what the board sends.
    const SequenceStore sent = asProgrammed(*store);
    if (const TransferEnd end = transfer(form_->CommandRead, "Verifying"); !succeeded(end)) {
        // An empty store reads back as nothing at all, which is what was sent.
        const bool emptyAsSent = end.outcome == TransferOutcome::NothingToRead && sent.totalSteps() == 0;
        if (!emptyAsSent) {
            if (end.outcome == TransferOutcome::NothingToRead)
                err_ << "Verify failed: the board's flash holds no steps.\n";
            return kBoardFailed;
        }
    } else if (const auto diff = firstDifference(sent, form_->data.store)) {
        // The read itself went well here, but the board's steps differ from those expected; the
        // first difference is enough to fail.
        err_ << "Verify failed: " << *diff << ".\n";
        return kBoardFailed;
    }
    int rounded = 0;
    // Each entry covers one sequence, so the counts are added up: 2 in one sequence and 3 in
    // another are reported as 5 durations.
    for (const RoundedDurations& r : roundedDurations(*store)) rounded += r.count;
    out_ << "Verified: the board holds what was sent";
    if (rounded > 0)
        out_ << ", with " << rounded << (rounded == 1 ? " duration" : " durations") << " rounded to whole "
             << kDurationUnitMs << " ms";
    out_ << ".\n";
    return kDone;
}

// Writes the output only after a complete read, so a failed transfer leaves an existing file as it
// was.
int BoardSession::read() {
    if (const int c = openPort(); c != kDone) return c;
    if (const TransferEnd end = transfer(form_->CommandRead, "Reading"); !succeeded(end)) {
        // transfer() leaves this outcome without a message of its own, so it is explained here;
        // other failures have already been printed.
        if (end.outcome == TransferOutcome::NothingToRead)
            err_ << "The board's flash holds no steps: " << outputName() << " was not written.\n";
        return kBoardFailed;
    }
    const FileResult saved = writeOutput(args_.output, writeSequenceFile(form_->data.store));
    if (!saved.ok) return writeFailed(err_, args_.output, saved);
    out_ << "Read " << stepsText(form_->data.store.totalSteps()) << " (" << form_->data.TotalBytes
         << " bytes) into " << outputName() << ".\n";
    return kDone;
}

int BoardSession::erase() {
    if (const int c = openPort(); c != kDone) return c;
    if (!succeeded(transfer(form_->CommandErase, "Erasing"))) return kBoardFailed;
    out_ << "Erased the board's flash.\n";
    return kDone;
}

// Asks the board to play a sequence from its flash. Success means that the request was written to
// the line, not that the board is playing.
int BoardSession::play() {
    if (const int c = openPort(); c != kDone) return c;
    // The board takes a play command for a sequence it lacks and does nothing at all;
    // telling so takes a read of the whole flash, which only --check asks for.
    if (args_.checkFirst) {
        const TransferEnd end = transfer(form_->CommandRead, "Reading");
        // Both outcomes mean that the flash holds no usable sequence, so they lead to the answer
        // below instead of ending as a failed transfer.
        const bool erased =
            end.outcome == TransferOutcome::NothingToRead || end.outcome == TransferOutcome::FlashCorrupted;
        if (!succeeded(end) && !erased) return kBoardFailed;
        // The form's store is looked at only after a successful read, because otherwise it does
        // not hold the board's steps.
        if (erased || form_->data.store.SeqStepCount[args_.sequence] <= 0) {
            err_ << "The board holds no sequence " << args_.sequence << ".\n";
            return kBoardFailed;
        }
    }
    // Set before the press, which takes the sequence to play from here.
    form_->data.CurrentSeq = static_cast<std::uint8_t>(args_.sequence);
    form_->CWButtonRealEmu.press();
    form_->flushToBoard();
    // Waits for the bytes to leave before reporting, so the message is not printed for a request
    // still queued.
    if (!qtPort_.waitForWritten(2000)) return kBoardFailed;
    out_ << "Asked the board to play sequence " << args_.sequence << ".\n";
    return kDone;
}

// Sends the stop frame directly instead of through one of the form's buttons, then flushes and
// waits as play() does.
int BoardSession::stop() {
    if (const int c = openPort(); c != kDone) return c;
    form_->sendToBoard({board::kEmuStopFrame});
    form_->flushToBoard();
    if (!qtPort_.waitForWritten(2000)) return kBoardFailed;
    // The board answers neither command: what is known is that it went out.
    out_ << "Sent the stop command to " << shownName(args_.port) << "; the board gives no answer to it.\n";
    return kDone;
}

// Uses the form's own reset button to send the command. As with stop(), kDone says that the bytes
// were written and nothing about the board's state.
int BoardSession::reset() {
    if (const int c = openPort(); c != kDone) return c;
    form_->Resetting.click();
    form_->flushToBoard();
    if (!qtPort_.waitForWritten(2000)) return kBoardFailed;
    out_ << "Sent the reset command to " << shownName(args_.port) << "; the board gives no answer to it.\n";
    return kDone;
}

}  // namespace tolvane::cli
