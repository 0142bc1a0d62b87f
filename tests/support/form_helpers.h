#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/form1.h"
#include "fakes/fake_platform.h"

namespace tolvane::test {

// The first `steps` steps, spread over the sequences as the editor fills them,
// with positions that differ from step to step; sequence 0 shown in the list.
template <typename Duration>
void fillStore(Form1& form, int steps, Duration durationOf) {
    SequenceStore store;
    int left = steps;
    for (int s = 0; s < kSequences && left > 0; ++s) {
        const int n = std::min(left, kSteps);
        store.SeqStepCount[s] = static_cast<std::int16_t>(n);
        for (int j = 0; j < n; ++j) {
            for (int c = 0; c < kChannels; ++c)
                store.SeqData[s].Positions[j][c] = static_cast<std::uint8_t>((s * 31 + j * 7 + c) % 256);
            store.SeqData[s].Durations[j] = static_cast<std::int16_t>(durationOf(s * kSteps + j));
        }
        left -= n;
    }
    form.replaceStore(store);
}

// What "Save Buffer" writes, as bytes; its message is taken away.
inline std::string savedFile(Form1& form, FakeFileDialog& dialog, FakeMessages& messages) {
    // A folder of its own: tests run side by side.
    std::string folder = (std::filesystem::temp_directory_path() / "tolvane-save-XXXXXX").string();
    if (!mkdtemp(folder.data())) return {};
    const auto path = std::filesystem::path(folder) / "saved.dat";
    dialog.answers.push_back(path.string());
    form.SaveBuffer.click();
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::filesystem::remove_all(folder);
    messages.takeTexts();
    return bytes.str();
}

}  // namespace tolvane::test
