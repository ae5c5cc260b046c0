#pragma once

namespace console {

// One axis of the picture on its way to the window: the size it has in the X server's copy,
// and the whole factor by which the server scales that copy up to the window. Where the
// window is a whole multiple of the picture the copy has the picture's own size and the server
// repeats each pixel, which picks the same pixels as the pixel scaler for as long as the
// server's 16.16 fixed-point step stays within half a window pixel of the truth; elsewhere the
// copy is already scaled, with mixed edges, and the server copies it as it is.
struct StageAxis {
    int size;
    int scale;
    friend bool operator==(const StageAxis&, const StageAxis&) = default;
};
StageAxis stage_axis(int source_size, int window_size);

} // namespace console
