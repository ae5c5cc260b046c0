// Build-time tool: the Unicode character of every code page 437 code, as the C library's
// iconv gives it, written out as C++ source. A system whose iconv lacks the code page fails
// the build here instead of showing `?` at run time.
#include "console/system/charset_converter.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: embed_cp437 OUTPUT.cpp\n");
        return 2;
    }
    console::CharsetConverter converter("UTF-32LE", "CP437");
    if (!converter.usable()) {
        std::fprintf(stderr, "embed_cp437: iconv does not know CP437 (gconv modules missing?)\n");
        return 1;
    }
    std::string table;
    for (int code = 0; code < 256; ++code) {
        const auto unicode = converter.convert(std::string(1, static_cast<char>(code)));
        if (!unicode || unicode->size() != 4) {
            std::fprintf(stderr, "embed_cp437: iconv has no character for CP437 code %d\n", code);
            return 1;
        }
        char entry[32];
        std::snprintf(entry, sizeof entry, "0x%04X,%s",
                      static_cast<unsigned>(console::from_utf32le(*unicode)),
                      code % 8 == 7 ? "\n" : " ");
        table += (code % 8 == 0 ? "    " : "") + std::string(entry);
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "// Generated at build time through iconv.\n"
                 "#include \"console/model/cp437.h\"\n\n"
                 "namespace console {\n\n"
                 "const std::array<char32_t, 256> cp437_characters = {{\n%s}};\n\n"
                 "} // namespace console\n",
                 table.c_str());
    return std::fclose(out) == 0 ? 0 : 1;
}
