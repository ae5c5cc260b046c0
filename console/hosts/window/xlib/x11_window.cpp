#include "console/hosts/window/xlib/x11_window.h"

#include "console/hosts/window/common/palette_cells.h"

#include <X11/Xlibint.h>
#include <vector>

namespace console {
namespace {

bool x_error = false;
int note_x_error(Display*, XErrorEvent*) {
    x_error = true;
    return 0;
}

// An 8-bit channel as X gives colours: 16 bits, full staying full.
unsigned short x_level(std::uint8_t level) {
    return static_cast<unsigned short>(level * 257);
}

std::uint8_t palette_level(unsigned short level) {
    return static_cast<std::uint8_t>(level / 257);
}

std::array<std::uint32_t, 256> allocate_palette(Display* display, Colormap map, int cells) {
    const auto allocate = [&](Rgb colour) -> std::optional<std::uint32_t> {
        XColor asked{};
        asked.red = x_level(colour.red);
        asked.green = x_level(colour.green);
        asked.blue = x_level(colour.blue);
        asked.flags = DoRed | DoGreen | DoBlue;
        if (!XAllocColor(display, map, &asked)) return std::nullopt;
        return static_cast<std::uint32_t>(asked.pixel);
    };
    const auto read_cells = [&] {
        std::vector<XColor> shown(static_cast<std::size_t>(cells));
        for (std::size_t i = 0; i < shown.size(); ++i)
            shown[i].pixel = i;
        XQueryColors(display, map, shown.data(), cells);
        std::vector<Rgb> colours;
        for (const XColor& cell : shown) {
            colours.push_back(
                {palette_level(cell.red), palette_level(cell.green), palette_level(cell.blue)});
        }
        return colours;
    };
    return palette_pixels(vga_palette(), allocate, read_cells);
}

} // namespace

std::optional<X11Window> x11_window_of(Display* display, Window window) {
    X11Window target;
    target.display = display;
    target.window = window;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(target.display, target.window, &attributes)) return {};
    // SDL may pick a DirectColor visual; it sets that one's colour map to pass colours through.
    const int kind = attributes.visual->c_class;
    if ((kind != TrueColor && kind != DirectColor) || attributes.depth < 15) return {};
    target.visual = attributes.visual;
    target.depth = attributes.depth;
    return target;
}

bool indexes_colour_map(Display* display, const Visual* visual, int depth) {
    if (!visual || depth < 1 || depth > 8) return false;
    const int kind = visual->c_class;
    if (kind != PseudoColor && kind != StaticColor && kind != GrayScale && kind != StaticGray)
        return false;
    // A depth of fewer bits may pack several pixels into a byte, which nothing here writes.
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool bytes = false;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == depth) bytes = formats[i].bits_per_pixel == 8;
    }
    if (formats) XFree(formats);
    return bytes;
}

std::optional<X11Window> x11_indexed_window_of(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return {};
    if (!indexes_colour_map(display, attributes.visual, attributes.depth) ||
        attributes.colormap == None)
        return {};
    // Shared cells rather than a map of its own: a map of its own shows only while a window
    // manager installs it, and then turns every other window's colours wrong; and a window it
    // was handed keeps its owner's map.
    X11Window target{display, window, attributes.visual, attributes.depth, std::nullopt};
    target.palette_pixels =
        allocate_palette(display, attributes.colormap, attributes.visual->map_entries);
    return target;
}

void send_requests(Display* display) {
    LockDisplay(display);
    _XSend(display, nullptr, 0);
    UnlockDisplay(display);
}

bool x11_requests_succeed(Display* display, const std::function<bool()>& requests) {
    x_error = false;
    XSync(display, False);
    auto* previous = XSetErrorHandler(note_x_error);
    const bool sent = requests();
    XSync(display, False);
    XSetErrorHandler(previous);
    return sent && !x_error;
}

} // namespace console
