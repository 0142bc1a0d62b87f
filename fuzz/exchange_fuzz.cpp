#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/form1.h"
#include "fakes/fake_platform.h"
#include "link/board_protocol.h"

// Erase, programming or read-back against a board that sends anything at
// any moment: before the request, during the wait and after the end. Every
// transfer ends, leaves the line as it found it, and claims success only for
// an acknowledgement that came after what it acknowledges was sent.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    tolvane::test::FakePlatform fakes;
    tolvane::Form1 form(fakes.platform);
    form.ComboPort.choose(0);
    fakes.pump.time += std::chrono::seconds(1);
    tolvane::SequenceStore store;
    store.SeqStepCount[0] = static_cast<std::int16_t>(data[1] % 40);
    form.replaceStore(store);

    std::size_t at = 2;
    auto next = [&]() -> int { return at < size ? data[at++] : -1; };
    // What waits on the line before the request.
    for (int n = data[0] & 7; n > 0 && at < size; --n) fakes.port.receive({data[at++]});

    std::size_t writtenWhenAcked = 0;
    bool ackAfterRequest = false;
    int passes = 0;
    fakes.pump.onPump = [&] {
        if (++passes > 5000) std::abort();  // a wait that never ends
        const int op = next();
        if (op < 0) return;  // the board falls silent
        switch (op % 4) {
            case 0:
                // The line time still ahead of what was sent, so acknowledgements come early or late.
                if (op & 0x80) fakes.port.unsent = fakes.port.unsent ? 0 : 100;
                break;
            case 1:
                if (passes % 64 == 0) form.Command1.click();
                break;
            default: {
                const int byte = next();
                if (byte < 0) return;
                if (byte == tolvane::board::kAckByte && !fakes.port.written.empty()) {
                    ackAfterRequest = true;
                    writtenWhenAcked = fakes.port.written.size();
                }
                fakes.port.receive({static_cast<std::uint8_t>(byte)});
            }
        }
    };
    tolvane::CommandButton* buttons[] = {&form.CommandErase, &form.CommandFlash, &form.CommandRead};
    buttons[(data[0] >> 3) % 3]->click();
    const tolvane::TransferEnd end = form.lastTransfer();

    if (form.transferRunning() || form.transfer.running != tolvane::Transfer::None) std::abort();
    if (form.transfer.BoardAck || form.transfer.AbortRequested || form.Command1.enabled()) std::abort();
    if (fakes.port.rThreshold != 1 || fakes.port.inputLen != 1) std::abort();
    const bool acked = end.outcome == tolvane::TransferOutcome::Erased ||
                       end.outcome == tolvane::TransferOutcome::Programmed;
    if (acked && (!ackAfterRequest || writtenWhenAcked == 0)) std::abort();
    // The rest arrives after the end and is only shown or dropped.
    fakes.pump.onPump = nullptr;
    while (at < size) fakes.port.receive({data[at++]});
    return 0;
}
