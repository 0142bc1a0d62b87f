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
#include "support/sample_stores.h"
#include "support/temp_dir.h"

namespace tolvane::test {

// A store of `steps` steps put in place as a load does: sequence 0 in the list.
template <typename Duration>
void fillStore(Form1& form, int steps, Duration durationOf) {
    form.replaceStore(storeOfSteps(steps, durationOf));
}

// What "Save Buffer" writes, as bytes; its message is taken away.
inline std::string savedFile(Form1& form, FakeFileDialog& dialog, FakeMessages& messages) {
    const TempDir dir;
    const auto path = dir / "saved.dat";
    dialog.answers.push_back(path.string());
    form.SaveBuffer.click();
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    messages.takeTexts();
    return bytes.str();
}

}  // namespace tolvane::test
