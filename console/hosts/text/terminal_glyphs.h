#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace console {

// What each code page 437 code is written as on a terminal of a given character set: the
// character itself where the set has it, else a plain ASCII stand-in.
class TerminalGlyphs {
  public:
    // `codeset` as nl_langinfo(CODESET) names it: "UTF-8", "ANSI_X3.4-1968", "ISO-8859-1".
    explicit TerminalGlyphs(const std::string& codeset);
    const std::string& operator[](std::uint8_t code) const { return bytes_[code]; }
    // The full block where the set lacks it: a blank in the block's colour is what it looks
    // like, so it is written as a blank on that background.
    bool solid(std::uint8_t code) const { return code == full_block && !has_full_block_; }

    static constexpr std::uint8_t full_block = 219;

  private:
    std::array<std::string, 256> bytes_;
    bool has_full_block_ = true;
};

} // namespace console
