#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace console {

// Text from one character set into another, through the C library's iconv; sets named as
// iconv names them ("UTF-8", "CP437", "UTF-32LE").
class CharsetConverter {
  public:
    CharsetConverter(const std::string& to, const std::string& from);
    ~CharsetConverter();
    CharsetConverter(const CharsetConverter&) = delete;
    CharsetConverter& operator=(const CharsetConverter&) = delete;

    // The C library knows both sets.
    bool usable() const;

    // `text` whole in the other set; nothing when a character of it has no counterpart there
    // (or the converter is not usable).
    std::optional<std::string> convert(std::string_view text);

  private:
    void* converter_;
};

// One character as UTF-32LE, the form a converter takes and gives single characters in.
std::string utf32le(char32_t c);
char32_t from_utf32le(std::string_view bytes);

} // namespace console
