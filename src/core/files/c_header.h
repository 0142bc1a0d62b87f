#pragma once

#include <array>
#include <string>

#include "model/sequence_data.h"

namespace tolvane {

struct CHeaderOptions {
    // Names the guard, the macros (TOLVANE_IMAGE_BYTES) and the arrays (tolvane_image),
    // so that two exports can live in one program.
    std::string name = "tolvane";
    // The header only declares; writeCSource holds the bytes.
    bool split = false;
    // A robot's channel names: a comment and a PREFIX_CH_ name for each named channel.
    std::array<std::string, kChannels> channelNames{};
};

// A name as a C identifier's tail: "left knee" is "LEFT_KNEE"; empty when nothing of it is left.
std::string identifierOf(const std::string& name);

// A C identifier a header's names can start with.
bool isCHeaderName(const std::string& name);

// A C header for firmware: the table and the image exactly as programming
// sends them, clean under C99 and C++ with all warnings on, in program memory
// on AVR. Unless split, the bytes are defined where TOLVANE_IMPLEMENTATION is.
std::string writeCHeader(const SequenceStore& store, const CHeaderOptions& options = {});

// The translation unit of a split header, which includes it as headerFile.
std::string writeCSource(const SequenceStore& store, const std::string& headerFile,
                         const CHeaderOptions& options = {});

}  // namespace tolvane
