#pragma once

// A terminal's size, in cells and in pixels, is outside input: TIOCGWINSZ and the terminal's
// answers may say anything. It is checked here once, as it comes in, so that nothing further
// on divides by a size of 0 or allocates by a size without bound.
namespace console {

// More cells than a screen can show, cut to what the picture is drawn in.
constexpr int most_columns = 1000;
constexpr int most_rows = 500;
// More pixels than this on a side make a picture of 320 x 200 no sharper, only slower.
constexpr int most_pixels_on_a_side = 8192;

struct TerminalSize {
    int rows = 25;
    int columns = 80;
    int pixel_width = 0; // 0: not known
    int pixel_height = 0;

    bool operator==(const TerminalSize&) const = default;
};

// The size as the terminal told it, made sane. Cells of 0 are not known: 80 x 25 then. More
// cells than the most are cut to the most, from the top left. Pixels are not known where
// either side is 0 or gives less than a pixel a cell; otherwise they are whole cells of the
// cells kept, scaled down where needed, the cells' shape kept, to at most
// `most_pixels_on_a_side`.
TerminalSize checked_size(long rows, long columns, long pixel_width, long pixel_height);

// The output terminal's size (TIOCGWINSZ on `fd`), checked. Where the terminal tells no
// usable pixel size that way, the pixels `answered_width` x `answered_height` from its answer
// to the size question stand in, checked the same way; so they do for 80 x 25 cells where `fd`
// is no tty and tells no size at all.
TerminalSize terminal_size(int fd, int answered_width = 0, int answered_height = 0);

} // namespace console
