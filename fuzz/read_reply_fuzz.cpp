#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/form1.h"
#include "fakes/fake_platform.h"

// Any reply from the board to "Read Seq.", arriving in two parts, then
// "Abort": the read ends, the line is back to normal, and the store holds
// only what fits it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t split = size > 1 ? data[0] % size : 0;
    const std::vector<std::uint8_t> first(data + 1, data + 1 + split - (split > 0 ? 1 : 0));
    const std::vector<std::uint8_t> rest(data + first.size() + 1, data + size);

    tolvane::test::FakePlatform fakes;
    tolvane::Form1 form(fakes.platform);
    form.ComboPort.choose(0);
    // Past the quiet time a board may take to greet an opened port.
    fakes.pump.time += std::chrono::seconds(1);
    int passes = 0;
    fakes.pump.onPump = [&] {
        switch (passes++) {
            case 0:
                fakes.port.receive(first);
                break;
            case 1:
                fakes.port.receive(rest);
                break;
            // A wait that outlives its abort would loop here for ever.
            default:
                if (passes > 10) std::abort();
                form.Command1.click();
                break;
        }
    };
    form.CommandRead.click();

    if (form.transfer.running != tolvane::Transfer::None || form.transfer.BoardAck ||
        form.transfer.AbortRequested)
        std::abort();
    if (fakes.port.rThreshold != 1 || fakes.port.inputLen != 1 || form.transferRunning()) std::abort();
    int steps = 0;
    for (auto c : form.data.store.SeqStepCount) {
        if (c < 0 || c > tolvane::kSteps) std::abort();
        steps += c;
    }
    if (steps * tolvane::kBytesPerStep > static_cast<int>(size)) std::abort();
    if (form.ListSequence.ListCount() != form.data.store.SeqStepCount[0]) std::abort();
    return 0;
}
