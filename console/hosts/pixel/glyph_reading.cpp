/*
 * Recognises text in the pixels by packing an 8 x 8 block into a 64-bit mask and looking it up in
 * a table made from the font. The table is built on the first lookup and kept.
 */
#include "console/hosts/pixel/glyph_reading.h"

#include "console/model/font.h"

#include <unordered_map>

namespace console {
namespace {

// Glyph bit patterns to codes, printable ASCII first so that a shape shared by several codes
// reads as the plain character.
const std::unordered_map<std::uint64_t, std::uint8_t>& glyph_codes() {
    static const auto table = [] {
        std::unordered_map<std::uint64_t, std::uint8_t> codes;
        const auto add = [&](int code) {
            const Glyph& rows = glyph(static_cast<std::uint8_t>(code));
            std::uint64_t mask = 0;
            // The top row lands in the highest byte, the same order in which read_text_cell shifts
            // its pixels in; the two must agree.
            for (const std::uint8_t row : rows)
                mask = (mask << 8) | row;
            // emplace leaves an existing entry alone, so the code added first keeps a shared
            // shape.
            codes.emplace(mask, static_cast<std::uint8_t>(code));
        };
        for (int code = 32; code < 127; ++code)
            add(code);
        for (int code = 128; code < 256; ++code)
            add(code);
        return codes;
    }();
    return table;
}

} // namespace

TextCellRead read_text_cell(const GraphicsScreen& screen, int column, int row) {
    std::uint64_t mask = 0;
    int colour = -1;
    for (int y = row * glyph_size; y < (row + 1) * glyph_size; ++y) {
        for (int x = column * glyph_size; x < (column + 1) * glyph_size; ++x) {
            const std::uint8_t pixel = screen.at(x, y);
            mask <<= 1;
            if (pixel == 0) continue;
            // A second non-zero colour makes the cell unreadable, giving code -1.
            if (colour >= 0 && pixel != colour) return {};
            colour = pixel;
            mask |= 1;
        }
    }
    // A blank cell has no colour to report, so it gives 0.
    if (mask == 0) return {' ', 0};
    const auto& codes = glyph_codes();
    const auto found = codes.find(mask);
    if (found == codes.end()) return {};
    return {found->second, static_cast<std::uint8_t>(colour)};
}

} // namespace console
