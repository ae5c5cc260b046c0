#pragma once

#include <array>
#include <string>
#include <string_view>

// The board's banner and advertising slogans.
namespace zarnline {

// Fictional values: a number from the 555 range, an address under a reserved example domain.
inline constexpr std::string_view board_phone = "(555) 014-2739";
inline constexpr std::string_view contact_email = "sysop@example.org";

inline constexpr int slogan_width = 36;

// Entries 1..8; entry 0 stays empty.
extern std::array<std::string, 9> slogans;

std::string banner_line();
void fill_slogans();
void refresh_banner();

} // namespace zarnline
