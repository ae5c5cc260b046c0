#pragma once

namespace console {

// A rectangle in whatever units its user counts: picture pixels, window pixels, or terminal
// cells. Its right and bottom edges lie just outside it.
struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // The box from `left` and `top` up to, not including, `right` and `bottom`.
    static constexpr Box from_edges(int left, int top, int right, int bottom) {
        return {left, top, right - left, bottom - top};
    }
    constexpr int right() const { return x + width; }
    constexpr int bottom() const { return y + height; }

    friend bool operator==(const Box&, const Box&) = default;
};

} // namespace console
