#pragma once

#include <string>
#include <unordered_map>

namespace console {

// How characters are written on a terminal of a given character set: as themselves where the
// set has them, else as a plain ASCII stand-in ("#" for blocks and shades, "-" and "|" and "+"
// for box lines, "?" for anything else). Never as a control character.
class TerminalCharacters {
  public:
    // `codeset` as nl_langinfo(CODESET) names it: "UTF-8", "ANSI_X3.4-1968", "ISO-8859-1".
    explicit TerminalCharacters(const std::string& codeset);

    void append(std::string& out, char32_t c) const;
    // Whether the set writes `c` as itself, not as a stand-in.
    bool has(char32_t c) const;

  private:
    bool utf8_ = false;
    // Outside UTF-8: what each character of code page 437 (all the programs show) is written as.
    std::unordered_map<char32_t, std::string> bytes_;
    std::unordered_map<char32_t, bool> own_;
};

} // namespace console
