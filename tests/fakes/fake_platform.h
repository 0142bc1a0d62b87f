/*
 * Stands in for the platform interfaces with objects held in memory, so that a test can run the
 * program's logic without dialogs, a serial line or real time. The fakes note what they are asked
 * in public fields and answer from other public fields that a test fills beforehand. Hooks such as
 * whileShown, afterOutput and onPump let a test act in the middle of a call. FakePlatform holds
 * them together and binds them into the Platform that a Form1 is built on.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "controls/platform.h"
#include "controls/receive_events.h"

namespace tolvane::test {

// All three kinds of box go into `shown`, so their order across kinds is kept; `notices` and
// `details` tell the kinds apart.
struct FakeMessages : MessageBoxes {
    struct Shown {
        std::string title;
        std::string text;
        bool operator==(const Shown&) const = default;
    };
    void information(const std::string& title, const std::string& text) override {
        shown.push_back({title, text});
        // A real box runs the event loop while it is up.
        if (whileShown) whileShown(text);
    }
    void notice(const std::string& title, const std::string& text) override {
        shown.push_back({title, text});
        ++notices;
    }
    int notices = 0;
    void informationWithDetails(const std::string& title, const std::string& text,
                                const std::string& detailText) override {
        shown.push_back({title, text});
        details.push_back(detailText);
    }
    // The texts shown since the last look.
    std::vector<std::string> takeTexts() {
        // Empties `shown` alone. `notices` and `details` keep growing over the whole test.
        std::vector<std::string> out;
        for (const auto& m : shown) out.push_back(m.text);
        shown.clear();
        return out;
    }
    std::vector<Shown> shown;
    std::function<void(const std::string&)> whileShown;
    // The details of each box that had some, in order.
    std::vector<std::string> details;
};

struct FakeFileDialog : FileDialog {
    std::optional<std::string> showSave(const FileDialogRequest& r) override { return answer(r, true); }
    std::optional<std::string> showOpen(const FileDialogRequest& r) override { return answer(r, false); }

    struct Request {
        FileDialogRequest request;
        bool save;
    };
    // What the next dialogs return; a missing answer is a cancel.
    std::deque<std::optional<std::string>> answers;
    std::vector<Request> requests;

private:
    // Notes the request before looking for an answer, so a cancelled dialog is seen in `requests`
    // too. Save and open dialogs draw on the same queue: with answers {"a", nullopt} the first
    // dialog returns "a", the second is cancelled, and a third finds the queue empty and is
    // cancelled as well.
    std::optional<std::string> answer(const FileDialogRequest& r, bool save) {
        requests.push_back({r, save});
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

struct FakeSerialPort : SerialPort {
    void setCommPort(std::int16_t port) override { commPort_ = port; }
    std::int16_t commPort() const override { return commPort_; }
    std::string deviceFor(std::int16_t port) const override {
        // A port number without an entry gives an empty name, not an error.
        auto it = devices.find(port);
        return it == devices.end() ? std::string() : it->second;
    }
    PortFailure lastFailure() const override { return failure; }
    void setInBufferSize(int bytes) override { inBufferSize = bytes; }
    void setSettings(const std::string& s) override { settings = s; }
    bool portOpen() const override { return open; }
    void setPortOpen(bool o) override {
        // `opens` counts the attempts, not the successes: with openSucceeds false the port stays
        // closed and the count still goes up. Closing is not counted.
        open = o && openSucceeds;
        if (o) ++opens;
    }
    // The device went away: the port closes itself and tells once.
    void unplug() {
        // The port is closed and emptied before the callback, so a handler that looks at the port
        // sees the state after the loss.
        open = false;
        waiting.clear();
        if (onLinkLost) onLinkLost();
    }
    void setInputLen(int bytes) override { inputLen = bytes; }
    std::vector<std::uint8_t> input() override {
        // An inputLen of 0 takes all that waits. Otherwise it is an upper limit: with inputLen 1
        // and three bytes waiting, the first is returned and two stay; with inputLen 5 the same
        // three are returned. The minimum keeps the iterators below inside the queue.
        std::size_t n = inputLen == 0 ? waiting.size() : std::min<std::size_t>(inputLen, waiting.size());
        std::vector<std::uint8_t> out(waiting.begin(), waiting.begin() + static_cast<long>(n));
        waiting.erase(waiting.begin(), waiting.begin() + static_cast<long>(n));
        // A read that found nothing is not reported as a read.
        if (n > 0) receiveEvents_.noteRead();
        return out;
    }
    int inBufferCount() const override { return static_cast<int>(waiting.size()); }
    int outBufferCount() const override { return unsent; }
    void setInBufferCount(int count) override {
        // Zero empties the buffer; other counts change nothing.
        if (count == 0) waiting.clear();
    }
    void setRThreshold(int bytes) override {
        rThreshold = bytes;
        // Bytes that came before the threshold was set can raise the event right here: with three
        // waiting, a threshold of 3 does and one of 4 does not. Setting 0 never raises it.
        if (bytes > 0 && inBufferCount() >= bytes) raiseReceiveEvents();
    }
    void output(const std::vector<std::uint8_t>& bytes) override {
        // Bytes are recorded whether or not the port is open. The hook runs last, so it already
        // sees them in `written` and counted in outputCalls.
        written.insert(written.end(), bytes.begin(), bytes.end());
        ++outputCalls;
        if (afterOutput) afterOutput();
    }

    // Bytes from the board: queued, then the receive event as the real port raises it.
    void receive(const std::vector<std::uint8_t>& bytes) {
        // Queued even while the port is closed; whether the program hears of them is decided in
        // raiseReceiveEvents.
        waiting.insert(waiting.end(), bytes.begin(), bytes.end());
        raiseReceiveEvents();
    }

    bool open = false;
    bool openSucceeds = true;
    int opens = 0;
    std::map<int, std::string> devices{{1, "/dev/ttyUSB0"}, {2, "/dev/ttyS0"}};
    PortFailure failure;
    std::int16_t commPort_ = 1;
    int inBufferSize = 0;
    std::string settings;
    int inputLen = 0;
    int rThreshold = 0;
    std::deque<std::uint8_t> waiting;
    std::vector<std::uint8_t> written;
    int outputCalls = 0;
    // Bytes a test says are still on their way out.
    int unsent = 0;
    // What the line does once bytes are handed over (gets busy, say).
    std::function<void()> afterOutput;

private:
    void raiseReceiveEvents() {
        // Threshold and count are handed over as functions, so they can be read afresh after a
        // handler has taken bytes or changed the threshold. A closed port or a missing onComm
        // counts as nothing waiting, which also keeps an empty onComm from being called for
        // waiting bytes.
        receiveEvents_.raise([this] { return rThreshold; },
                             [this] { return open && onComm ? inBufferCount() : 0; }, [this] { onComm(); });
    }
    ReceiveEvents receiveEvents_;
};

struct FakeTimer : PeriodicTimer {
    void setInterval(std::int32_t ms) override {
        interval_ = ms;
        // The whole history is kept, so a test can check changes of speed that interval() no
        // longer shows.
        intervals.push_back(ms);
    }
    std::int32_t interval() const override { return interval_; }
    void start() override { running_ = true; }
    void stop() override { running_ = false; }
    bool running() const override { return running_; }
    void tick() {
        // Time never passes by itself here. A tick on a stopped timer is dropped, as a real one
        // would not fire.
        if (running_ && onTick) onTick();
    }
    std::int32_t interval_ = 0;
    bool running_ = false;
    std::vector<std::int32_t> intervals;
};

struct FakePump : EventPump {
    void PumpEvents() override {
        // The clock moves before the hook runs, so onPump sees the new time. At 50 ms a pass, a
        // wait of one second is over after 20 passes.
        ++passes;
        time += perPass;
        if (onPump) onPump();
    }
    Clock::time_point now() const override { return time; }
    std::function<void()> onPump;
    int passes = 0;
    // Each pass takes this long, so deadlines come after a known number of passes.
    std::chrono::milliseconds perPass{50};
    Clock::time_point time{};
};

struct FakeRegional : RegionalSettings {
    std::string decimalSeparator() const override { return separator; }
    std::string separator = ".";
};

struct FakeClipboard : Clipboard {
    std::string text() const override { return held; }
    void setText(const std::string& text) override { held = text; }
    std::string held;
};

struct FakeQuestions : Questions {
    // The three questions share one list, and each answer stays the same until the test sets
    // another.
    struct Asked {
        std::string title;
        std::string text;
    };
    SaveChoice askSave(const std::string& title, const std::string& text) override {
        asked.push_back({title, text});
        return saveChoice;
    }
    bool askYesNo(const std::string& title, const std::string& text) override {
        asked.push_back({title, text});
        return yes;
    }
    LimitChoice askLimits(const std::string& title, const std::string& text) override {
        asked.push_back({title, text});
        return limitChoice;
    }
    // The answers given; unset, work is dropped as before there was a question.
    SaveChoice saveChoice = SaveChoice::Discard;
    bool yes = false;
    LimitChoice limitChoice = LimitChoice::Cancel;
    std::vector<Asked> asked;
};

// An autosave in memory; `kept` is what a file would hold.
struct FakeAutosave : AutosaveStore {
    std::string location() const override { return "/data/autosave-0.dat"; }
    std::optional<std::string> read() override { return kept; }
    bool write(const std::string& bytes) override {
        // Counts attempts, failed ones included. A failed write leaves the earlier `kept` as it
        // was.
        ++writes;
        if (!writable) return false;
        kept = bytes;
        return true;
    }
    void remove() override { kept.reset(); }
    std::string lastError() const override { return writable ? "" : "No space left on device"; }
    std::string folder() const override { return "/data"; }
    std::vector<Left> left() override {
        // What the base class reports comes first, then the slots of other copies.
        std::vector<Left> all = AutosaveStore::left();
        all.insert(all.end(), others.begin(), others.end());
        return all;
    }
    // Records the wish only; `others` is not shortened, so left() goes on listing that slot.
    void forget(const std::string& location) override { forgotten.push_back(location); }
    std::optional<std::string> kept;
    bool writable = true;
    int writes = 0;
    // What copies no longer running left in their slots.
    std::vector<Left> others;
    std::vector<std::string> forgotten;
};

// Every platform service as a recording fake.
struct FakePlatform {
    FakeMessages messages;
    FakeFileDialog fileDialog;
    FakeSerialPort port;
    FakeTimer timer;
    FakePump pump;
    FakeRegional regional;
    FakeClipboard clipboard;
    FakeQuestions questions;
    FakeAutosave autosave;
    FakeTimer autosaveTimer;
    // Members are built in the order they are declared, so this must stay below the ten services
    // it is made from. The two timers have the same type: swapping them here would still compile.
    Platform platform{messages, fileDialog, port,      timer,    pump,
                      regional, clipboard,  questions, autosave, autosaveTimer};
};

}  // namespace tolvane::test
