#pragma once

namespace console {

// A rectangle in whatever units its user counts: pixels, or terminal cells.
struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

// The largest box of the given aspect (width : height, in the same units) that fits in
// width × height, rounded to the nearest unit and centred; the rest is border.
Box fit_centred(int width, int height, int aspect_width, int aspect_height);

} // namespace console
