#pragma once

#include "console/checked.h"

#include <string>

namespace pairdeal {

// The card at position s occupies entries 4s - 3 (top row) to 4s: the rows actually drawn.
extern console::Table<std::string, 0, 160> card_rows;

// Closes the layout file, clears the screen and draws the 40 cards face up: the program's last
// steps.
void show_board();

} // namespace pairdeal
