#include "cli/board_session.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSerialPortInfo>

#include "cli/verify.h"
#include "files/sequence_file.h"
#include "link/board_protocol.h"
#include "link/flash_image.h"
#include "qt/comm_port_map.h"

namespace tolvane::cli {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

int stepsOf(const SequenceStore& store) {
    int n = 0;
    for (auto c : store.SeqStepCount) n += c;
    return n;
}

}  // namespace

bool BoardSession::Messages::saw(const std::string& prefix) const {
    for (const auto& t : shown)
        if (t.starts_with(prefix)) return true;
    return false;
}

BoardSession::BoardSession(const CliArguments& arguments, QTextStream& out, QTextStream& err, bool terminal)
    : args_(arguments), out_(out), err_(err), progress_(out, terminal) {
    form_ = std::make_unique<Form1>(platform_);
    form_->ProgressBarFlash.setViewUpdate([this] {
        const Slider& bar = form_->ProgressBarFlash;
        if (bar.visible()) progress_.update(bar.value(), static_cast<long long>(bar.maximum()) + 1);
    });
    watchdog_.setInterval(100);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] { watch(); });
}

BoardSession::~BoardSession() {
    // Closed first, so the window model's goodbye (PC control off) is not sent.
    qtPort_.waitForWritten(2000);
    qtPort_.setPortOpen(false);
    form_.reset();
}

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
    }
    return kBadInput;
}

void BoardSession::interrupt() {
    interrupted_ = true;
    form_->Command1.click();
}

void BoardSession::watch() {
    const auto quiet = ActivityPort::Clock::now() - port_.lastActivity();
    if (quiet < std::chrono::seconds(args_.timeoutSeconds) || timedOut_) return;
    timedOut_ = true;
    form_->Command1.click();
}

void BoardSession::listPorts(const QString& indent) {
    bool any = false;
    // What the system lists, not what --port bound for this run.
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    QList<gui::ListedPort> listed;
    for (const QSerialPortInfo& info : infos) listed.push_back({info.portName(), info.systemLocation()});
    for (int n = 1; n <= gui::kCommPorts; ++n) {
        const QString device = gui::listedDeviceForComm(n, listed);
        if (device.isEmpty()) continue;
        any = true;
        QString description;
        for (const QSerialPortInfo& info : infos)
            if (info.systemLocation() == device && !info.description().isEmpty())
                description = "  " + info.description();
        out_ << indent << "Comm" << n << "  " << device << description << '\n';
    }
    if (!any) out_ << indent << "No serial ports found.\n";
}

int BoardSession::ports() {
    listPorts({});
    return kDone;
}

std::optional<SequenceStore> BoardSession::loadFile(int& code) {
    code = kBadInput;
    QFile file(args_.file);
    if (!file.open(QIODevice::ReadOnly)) {
        err_ << args_.file << ": cannot be read: " << file.errorString() << '\n';
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    SequenceFileError error;
    auto store = readSequenceFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                  regional_.decimalSeparator(), error);
    if (!store) {
        err_ << args_.file << ':' << error.line << ": expected " << q(error.expected) << '\n';
        return std::nullopt;
    }
    const int bytesUsed = tableOf(*store).totalBytes;
    if (bytesUsed > kFlashBytes) {
        err_ << args_.file << ": " << bytesUsed << " bytes of " << kFlashBytes
             << ": too many steps for the board's flash.\n";
        return std::nullopt;
    }
    code = kDone;
    return store;
}

int BoardSession::check() {
    int code = kDone;
    const auto store = loadFile(code);
    if (!store) return code;
    for (int s = 0; s < kSequences; ++s)
        if (store->SeqStepCount[s] > 0)
            out_ << "Sequence " << s << ": " << store->SeqStepCount[s] << " steps\n";
    out_ << args_.file << ": " << stepsOf(*store) << " steps, " << tableOf(*store).totalBytes << " bytes of "
         << kFlashBytes << ".\n";
    return kDone;
}

int BoardSession::openPort() {
    static const QRegularExpression comm("^comm([1-8])$", QRegularExpression::CaseInsensitiveOption);
    int entry = 0;
    if (const auto m = comm.match(args_.port); m.hasMatch())
        entry = m.captured(1).toInt() - 1;
    else
        qtPort_.bindPort(1, args_.port);
    form_->ComboPort.choose(entry);
    if (port_.portOpen()) return kDone;

    const PortFailure why = port_.lastFailure();
    if (why.device.empty()) {
        err_ << "Cannot open " << args_.port << ": no serial port is connected for it. Serial ports here:\n";
        listPorts("  ");
    } else if (why.permissionDenied) {
        const QString group = why.group.empty() ? QStringLiteral("dialout") : q(why.group);
        err_ << "Cannot open " << q(why.device) << ": permission denied. Add your user to the group " << group
             << " (sudo usermod -aG " << group << " $USER), then log in again.\n";
    } else if (why.reason == "no such device") {
        err_ << "Cannot open " << q(why.device) << ": no such device. Serial ports here:\n";
        listPorts("  ");
    } else {
        err_ << "Cannot open " << q(why.device) << ": " << q(why.reason) << ".\n";
    }
    err_.flush();
    out_.flush();
    return kPortFailed;
}

bool BoardSession::transfer(CommandButton& button, const QString& label, const std::string& success) {
    messages_.shown.clear();
    timedOut_ = false;
    port_.noteActivity();
    progress_.begin(label);
    // No scale until the transfer sets its own, so the last one's is not shown.
    form_->ProgressBarFlash.setMaximum(-1);
    watchdog_.start();
    button.click();
    watchdog_.stop();
    const bool done = messages_.saw(success) && !timedOut_ && !interrupted_;
    progress_.end(done);
    if (done) return true;
    if (interrupted_)
        err_ << "Interrupted.";
    else if (timedOut_)
        err_ << "The board did not answer within " << args_.timeoutSeconds << " s.";
    else if (!port_.portOpen())
        err_ << "The board went away: " << args_.port << " is no longer available.";
    else
        for (const auto& t : messages_.shown)
            if (t != "Data Flash Erased") err_ << q(t) << ' ';
    err_ << '\n' << Qt::flush;
    return false;
}

int BoardSession::program() {
    int code = kDone;
    const auto store = loadFile(code);
    if (!store) return code;
    if (const int c = openPort(); c != kDone) return c;
    static_cast<SequenceStore&>(form_->data) = *store;
    form_->data.CurrentSeq = 0;
    form_->ListSequence.Clear();
    form_->sequenceTransfer.DataToBuffer();
    form_->sequenceTransfer.OffsetCalc();
    if (!transfer(form_->CommandFlash, "Programming", "Data Flash Programmed!")) {
        if (messages_.saw("Data Flash Erased")) err_ << "The board's flash may be partly written.\n";
        return kBoardFailed;
    }
    out_ << "Programmed " << stepsOf(*store) << " steps (" << form_->data.TotalBytes
         << " bytes) into the board.\n";
    if (!args_.verify) return kDone;
    const SequenceStore sent = asProgrammed(*store);
    if (!transfer(form_->CommandRead, "Verifying", "Data Flash Read!")) {
        if (messages_.saw("Nothing to Read!")) err_ << "Verify failed: the board's flash holds no steps.\n";
        return kBoardFailed;
    }
    if (const auto diff = firstDifference(sent, form_->data)) {
        err_ << "Verify failed: " << *diff << ".\n";
        return kBoardFailed;
    }
    out_ << "Verified: the board holds what was sent.\n";
    return kDone;
}

int BoardSession::read() {
    if (const int c = openPort(); c != kDone) return c;
    if (!transfer(form_->CommandRead, "Reading", "Data Flash Read!")) {
        if (messages_.saw("Nothing to Read!")) err_ << args_.output << " was not written.\n";
        return kBoardFailed;
    }
    QSaveFile file(args_.output);
    const std::string bytes = writeSequenceFile(form_->data);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        err_ << args_.output << ": cannot be written: " << file.errorString() << '\n';
        return kBadInput;
    }
    out_ << "Read " << stepsOf(form_->data) << " steps (" << form_->data.TotalBytes << " bytes) into "
         << args_.output << ".\n";
    return kDone;
}

int BoardSession::erase() {
    if (const int c = openPort(); c != kDone) return c;
    if (!transfer(form_->CommandErase, "Erasing", "Data Flash Erased")) return kBoardFailed;
    out_ << "Erased the board's flash.\n";
    return kDone;
}

int BoardSession::play() {
    if (const int c = openPort(); c != kDone) return c;
    form_->data.CurrentSeq = static_cast<std::uint8_t>(args_.sequence);
    form_->CWButtonRealEmu.press();
    if (!qtPort_.waitForWritten(2000)) return kBoardFailed;
    out_ << "The board plays sequence " << args_.sequence << ".\n";
    return kDone;
}

int BoardSession::stop() {
    if (const int c = openPort(); c != kDone) return c;
    form_->link.sendFrame({board::kEmuStopFrame});
    if (!qtPort_.waitForWritten(2000)) return kBoardFailed;
    out_ << "The board stopped playing.\n";
    return kDone;
}

int BoardSession::reset() {
    if (const int c = openPort(); c != kDone) return c;
    form_->Resetting.click();
    if (!qtPort_.waitForWritten(2000)) return kBoardFailed;
    out_ << "The board was reset.\n";
    return kDone;
}

}  // namespace tolvane::cli
