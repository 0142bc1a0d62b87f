#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "robot/profile_file.h"

// Any bytes: the profile reader returns a sound profile or says where it went
// wrong, and what it accepts comes back the same from its own writing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tolvane::ImportError error;
    const auto profile = tolvane::readProfileJson(bytes, error);
    if (!profile) {
        if (error.place.empty() || error.expected.empty()) std::abort();
        return 0;
    }
    if (tolvane::checkProfile(*profile)) std::abort();
    const auto again = tolvane::readProfileJson(tolvane::writeProfileJson(*profile), error);
    if (!again || !(*again == *profile)) std::abort();
    return 0;
}
