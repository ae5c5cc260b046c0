/*
 * Wraps an iconv descriptor: the constructor opens it, usable() tells whether that worked,
 * convert() runs one whole text through it and the destructor closes it. The helpers pack and
 * unpack a single character by hand, lowest byte first.
 */
#include "console/system/charset_converter.h"

#include <iconv.h>

namespace console {
namespace {

iconv_t handle(void* converter) {
    return static_cast<iconv_t>(converter);
}

// iconv_open reports failure as -1, not as null.
const iconv_t failed = reinterpret_cast<iconv_t>(-1);

} // namespace

CharsetConverter::CharsetConverter(const std::string& to, const std::string& from)
    : converter_(iconv_open(to.c_str(), from.c_str())) {}

CharsetConverter::~CharsetConverter() {
    if (usable()) iconv_close(handle(converter_));
}

bool CharsetConverter::usable() const {
    return handle(converter_) != failed;
}

std::optional<std::string> CharsetConverter::convert(std::string_view text) {
    if (!usable()) return std::nullopt;
    iconv(handle(converter_), nullptr, nullptr, nullptr, nullptr); // a fresh shift state
    // iconv takes a pointer to writable text and moves it on, so it works on a copy.
    std::string in(text);
    char* in_ptr = in.data();
    std::size_t in_left = in.size();
    // Four bytes for each byte in is the most any conversion takes (one byte to UTF-32).
    std::string out(4 * in.size() + 16, '\0');
    char* out_ptr = out.data();
    std::size_t out_left = out.size();
    if (iconv(handle(converter_), &in_ptr, &in_left, &out_ptr, &out_left) ==
        static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - out_left);
    return out;
}

std::string utf32le(char32_t c) {
    return {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
            static_cast<char>((c >> 16) & 0xFF), static_cast<char>((c >> 24) & 0xFF)};
}

char32_t from_utf32le(std::string_view bytes) {
    char32_t c = 0;
    // From the last byte down, so AC 20 00 00 gives 0x20AC; no bytes give 0.
    for (std::size_t i = bytes.size(); i-- > 0;)
        c = c << 8 | static_cast<unsigned char>(bytes[i]);
    return c;
}

} // namespace console
