#include "console/terminal/terminal_size.h"

#include <algorithm>
#include <sys/ioctl.h>

namespace console {
namespace {

// Pixels for the cells kept: whole cells of the size the terminal's cells are, scaled so that
// neither side passes the most. `cell_*` are at least 1.
void fit_pixels(TerminalSize& size, long cell_width, long cell_height) {
    const long width = cell_width * size.columns;
    const long height = cell_height * size.rows;
    const long longer = std::max(width, height);
    if (longer > most_pixels_on_a_side) {
        cell_width = cell_width * most_pixels_on_a_side / longer;
        cell_height = cell_height * most_pixels_on_a_side / longer;
        if (cell_width < 1 || cell_height < 1) return; // too thin a cell to draw a pixel in
    }
    size.pixel_width = static_cast<int>(cell_width * size.columns);
    size.pixel_height = static_cast<int>(cell_height * size.rows);
}

} // namespace

TerminalSize checked_size(long rows, long columns, long pixel_width, long pixel_height) {
    TerminalSize size;
    if (rows <= 0 || columns <= 0) return size;
    size.rows = static_cast<int>(std::min<long>(rows, most_rows));
    size.columns = static_cast<int>(std::min<long>(columns, most_columns));
    if (pixel_width <= 0 || pixel_height <= 0) return size;
    const long cell_width = pixel_width / columns;
    const long cell_height = pixel_height / rows;
    if (cell_width >= 1 && cell_height >= 1) fit_pixels(size, cell_width, cell_height);
    return size;
}

TerminalSize terminal_size(int fd, int answered_width, int answered_height) {
    winsize told{};
    if (::ioctl(fd, TIOCGWINSZ, &told) != 0) {
        // No tty (a socket, a pipe to a terminal elsewhere): the cells are not known, the
        // answered pixels may be.
        const TerminalSize unknown;
        return checked_size(unknown.rows, unknown.columns, answered_width, answered_height);
    }
    const TerminalSize size =
        checked_size(told.ws_row, told.ws_col, told.ws_xpixel, told.ws_ypixel);
    if (size.pixel_width > 0) return size;
    return checked_size(told.ws_row, told.ws_col, answered_width, answered_height);
}

} // namespace console
