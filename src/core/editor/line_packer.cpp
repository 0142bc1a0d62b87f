/*
 * Packs lines into short strings by storing each distinct field once and writing its number
 * instead. pack() writes the line count, then each line's field count and field ids; unpack()
 * reads them in that order. The ids are positions in fields_, so a packed string is readable only
 * with the LinePacker that made it.
 */
#include "editor/line_packer.h"

#include "model/step_line.h"

namespace tolvane {

namespace {

// Seven bits a byte, the high bit set on all but the last.
void putNumber(std::string& out, std::uint32_t n) {
    // 300 becomes the bytes 0xAC 0x02: the low seven bits first, then 300 >> 7.
    while (n >= 0x80) {
        out += static_cast<char>((n & 0x7f) | 0x80);
        n >>= 7;
    }
    out += static_cast<char>(n);
}

std::uint32_t takeNumber(std::string_view& in) {
    std::uint32_t n = 0;
    // Input that ends early yields the bits read so far, 0 if there were none.
    for (int shift = 0; !in.empty(); shift += 7) {
        const auto byte = static_cast<std::uint8_t>(in.front());
        in.remove_prefix(1);
        n |= static_cast<std::uint32_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80)) break;
    }
    return n;
}

}  // namespace

std::uint32_t LinePacker::idOf(std::string_view field) {
    // A known field keeps its first id, so equal lines always pack to equal bytes.
    if (auto it = ids_.find(field); it != ids_.end()) return it->second;
    const auto id = static_cast<std::uint32_t>(fields_.size());
    const std::string& kept = fields_.emplace_back(field);
    ids_.emplace(kept, id);
    return id;
}

std::string LinePacker::pack(const std::vector<std::string>& lines) {
    std::string out;
    out.reserve(lines.size() * 16 + 4);
    putNumber(out, static_cast<std::uint32_t>(lines.size()));
    for (const std::string& line : lines) {
        const auto fields = splitFields(line);
        putNumber(out, static_cast<std::uint32_t>(fields.size()));
        for (std::string_view f : fields) putNumber(out, idOf(f));
    }
    out.shrink_to_fit();
    return out;
}

std::vector<std::string> LinePacker::unpack(std::string_view packed) const {
    std::vector<std::string> lines(takeNumber(packed));
    for (std::string& line : lines) {
        const std::uint32_t count = takeNumber(packed);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i > 0) line += '\t';
            line += fields_.at(takeNumber(packed));
        }
    }
    return lines;
}

}  // namespace tolvane
