#pragma once

#include "console/model/screen_model.h"

#include <cstdint>
#include <string>
#include <string_view>

// How text reaches the screen model: the cursor, line ends, scrolling and wrapping. These take
// arguments already checked by the console operations.
namespace console {

// Column 1 of the next row; a line end on row 24 or 25 scrolls rows 1-24 up instead.
void line_end(ScreenModel& screen);

// `text` holds code page 437 codes. A text longer than the columns left starts on a new row
// unless the cursor is already in column 1.
void put_text(ScreenModel& screen, std::string_view text, bool end_line);

// Every row blank in the current colours (graphics: colour 0), cursor to row 1, column 1.
void clear(ScreenModel& screen);

// Sign place, digits, one blank: " 7 ", "-12 ".
std::string number_text(std::int16_t value);

} // namespace console
