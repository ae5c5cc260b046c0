#pragma once

#include "console/checked.h"

#include <string_view>

namespace pairdeal {

// The layout file, in the current directory.
constexpr std::string_view layout_file = "pairDeal.dat";

// Entry n holds the value dealt to position n; entry 0 is never used.
extern console::Table<console::Int16, 0, 40> deal;

// The whole program: title screen, picture table, the deal with its list and layout file, and
// then the board.
void pairdeal_main();

} // namespace pairdeal
