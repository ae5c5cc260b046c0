// Build-time tool: turns a PSF1 console font with a Unicode table into the code page 437
// glyph table of the graphics screen, as C++ source.
#include "console/model/cp437.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

// The one glyph height accepted: main rejects fonts of another height and writes this many rows
// for each glyph.
constexpr int glyph_height = 8;

// A file that cannot be opened gives an empty result, which main's size check then rejects. A read
// error (-1) ends the loop like the end of the file (0) does, keeping what was read so far.
std::vector<std::uint8_t> read_gzip(const char* path) {
    std::vector<std::uint8_t> data;
    gzFile file = gzopen(path, "rb");
    if (!file) return data;
    std::uint8_t chunk[4096];
    int got = 0;
    while ((got = gzread(file, chunk, sizeof chunk)) > 0)
        data.insert(data.end(), chunk, chunk + got);
    gzclose(file);
    return data;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: embed_font FONT.psf.gz OUTPUT.cpp\n");
        return 2;
    }
    const std::vector<std::uint8_t> font = read_gzip(argv[1]);
    // The size comes first so that the four header bytes can be read at all.
    if (font.size() < 4 || font[0] != 0x36 || font[1] != 0x04) {
        std::fprintf(stderr, "embed_font: %s is not a PSF1 font\n", argv[1]);
        return 1;
    }
    const int mode = font[2];
    const int height = font[3];
    const int count = (mode & 0x01) ? 512 : 256;
    // With 256 glyphs the bitmaps take 2048 bytes, so the file needs at least 2052; this bound
    // lets the output loop index the bitmaps without checks.
    if (height != glyph_height || !(mode & 0x02) ||
        font.size() < 4 + static_cast<std::size_t>(count * height)) {
        std::fprintf(stderr, "embed_font: %s needs 8-pixel glyphs and a Unicode table\n", argv[1]);
        return 1;
    }
    // Unicode table: per glyph, 16-bit code points, 0xFFFE before sequences, 0xFFFF at the end.
    std::map<char32_t, int> glyph_of;
    std::size_t at = 4 + static_cast<std::size_t>(count * height);
    for (int index = 0; index < count && at + 1 < font.size(); ++index) {
        bool in_sequence = false;
        for (; at + 1 < font.size(); at += 2) {
            // Low byte first: 0x41 0x00 gives U+0041.
            const unsigned value = font[at] | font[at + 1] << 8;
            if (value == 0xFFFF) break;
            // Set before the test below, so neither the marker nor the sequences after it, up to
            // the glyph's end, enter the map.
            if (value == 0xFFFE) in_sequence = true;
            // emplace keeps the first glyph when a later one claims the same character.
            if (!in_sequence) glyph_of.emplace(static_cast<char32_t>(value), index);
        }
        // Step over the 0xFFFF, or the next glyph would appear to have no characters.
        at += 2;
    }

    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    std::fprintf(out, "// Generated at build time from %s.\n#include \"console/model/font.h\"\n\n",
                 argv[1]);
    std::fprintf(out, "namespace console {\nnamespace {\nconst Glyph glyphs[256] = {\n");
    for (int code = 0; code < 256; ++code) {
        const char32_t c = console::cp437_to_unicode(static_cast<std::uint8_t>(code));
        // Control characters, and characters the font lacks, become eight zero rows, so the table
        // still has 256 entries.
        const auto found = c < 32 ? glyph_of.end() : glyph_of.find(c);
        std::fprintf(out, "    {");
        for (int row = 0; row < glyph_height; ++row) {
            // Glyph 65 starts at byte 4 + 65 * 8 = 524.
            const int bits = found == glyph_of.end() ? 0 : font[4 + found->second * height + row];
            std::fprintf(out, "0x%02X%s", bits, row + 1 < glyph_height ? ", " : "");
        }
        std::fprintf(out, "}, // %d U+%04X\n", code, static_cast<unsigned>(c));
    }
    std::fprintf(out, "};\n} // namespace\n\nconst Glyph& glyph(std::uint8_t code) { return "
                      "glyphs[code]; }\n\n} // namespace console\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
