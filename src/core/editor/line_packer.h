#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolvane {

// Packs step lines for the undo history. A list of 256 lines is some 25 KB of
// text but is made of few different fields (angles, durations, markers), so
// each field is kept once in a dictionary and a line becomes a few bytes of
// field numbers. Unpacking gives back exactly the lines packed, whoever wrote them.
class LinePacker {
public:
    std::string pack(const std::vector<std::string>& lines);
    std::vector<std::string> unpack(std::string_view packed) const;

private:
    std::uint32_t idOf(std::string_view field);

    // A deque never moves what it holds, so the map can look at its fields.
    std::deque<std::string> fields_;
    std::unordered_map<std::string_view, std::uint32_t> ids_;
};

}  // namespace tolvane
