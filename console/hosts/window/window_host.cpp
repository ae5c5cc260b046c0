#include "console/hosts/window/window_host.h"

#include "console/model/font.h"
#include "console/model/letterbox.h"
#include "console/model/vga_palette.h"
#include "console/system/signals.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace console {
namespace {

// A run of changed pixels ends at a gap wider than this; nearer changes are converted together.
constexpr int span_gap = 8;
// What one more rectangle costs the display, in model pixels sent needlessly instead.
constexpr int rectangle_cost = 48;
// Past this many rectangles one bounding box is cheaper.
constexpr std::size_t max_rectangles = 192;

constexpr int text_picture_w = text_columns * glyph_size;
constexpr int text_picture_h = text_rows * glyph_size;

bool is_lone_modifier(SDL_Keycode key) {
    switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_MODE:
        return true;
    default:
        return false;
    }
}

std::string key_text(const SDL_Keysym& key) {
    std::string name = SDL_GetKeyName(key.sym);
    if (name.empty()) name = SDL_GetScancodeName(key.scancode);
    if (name.empty()) name = "key";
    return name;
}

// A pressed key's text, a closed window's "close", or empty text for anything else.
std::string key_of(const SDL_Event& event) {
    if (event.type == SDL_QUIT) return "close";
    if (event.type == SDL_KEYDOWN && !is_lone_modifier(event.key.keysym.sym)) {
        return key_text(event.key.keysym);
    }
    return {};
}

bool is_fallback_driver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                      std::strcmp(driver, "evdev") == 0);
}

// The drivers to try when the user chose none, in SDL's own order: none that shows nothing,
// and Wayland only where a compositor's socket can be found, since its probe otherwise
// complains on standard error.
std::string display_drivers() {
    const bool wayland_possible = std::getenv("WAYLAND_DISPLAY") || std::getenv("XDG_RUNTIME_DIR");
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || is_fallback_driver(name)) continue;
        if (!wayland_possible && std::strcmp(name, "wayland") == 0) continue;
        if (!drivers.empty()) drivers += ',';
        drivers += name;
    }
    return drivers;
}

// The first position from `from` on where the two rows differ, or `width`; eight at a time
// while they agree.
int first_difference(const std::uint8_t* a, const std::uint8_t* b, int from, int width) {
    int x = from;
    for (; x + 8 <= width; x += 8) {
        std::uint64_t wa = 0, wb = 0;
        std::memcpy(&wa, a + x, 8);
        std::memcpy(&wb, b + x, 8);
        if (wa != wb) break;
    }
    while (x < width && a[x] == b[x])
        ++x;
    return x;
}

template <int Bytes> void put_pixel(std::uint8_t* at, std::uint32_t value) {
    if constexpr (Bytes == 4) {
        std::memcpy(at, &value, 4);
    } else if constexpr (Bytes == 2) {
        const auto narrow = static_cast<std::uint16_t>(value);
        std::memcpy(at, &narrow, 2);
    } else {
        for (int i = 0; i < Bytes; ++i)
            at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// One window row of `count` model pixels, each as wide as its columns.
template <int Bytes>
void widen_row(const std::uint8_t* from, int count, const int* column_start,
               const std::uint32_t* mapped, std::uint8_t* at) {
    for (int i = 0; i < count; ++i) {
        const std::uint32_t value = mapped[from[i]];
        for (int c = column_start[i]; c < column_start[i + 1]; ++c, at += Bytes) {
            put_pixel<Bytes>(at, value);
        }
    }
}

} // namespace

std::unique_ptr<WindowHost> WindowHost::connect() {
    // SIGINT and SIGTERM stay with the program's own recorders.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window surface straight to the display: cheaper than a texture for a picture that
    // changes in a few lines at a time.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL falls back on a driver that shows nothing when no display answers; that counts as
    // no display unless the user asked for it.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (!(chosen && *chosen)) {
        const std::string drivers = display_drivers();
        if (drivers.empty()) return nullptr;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
    if (is_fallback_driver(SDL_GetCurrentVideoDriver()) && !(chosen && *chosen)) {
        SDL_Quit();
        return nullptr;
    }
    std::unique_ptr<WindowHost> host(new WindowHost);
    host->sdl_started_ = true;
    return host;
}

WindowHost::~WindowHost() {
    if (window_) SDL_DestroyWindow(window_);
    if (sdl_started_) SDL_Quit();
}

bool WindowHost::open_graphics() {
    if (window_) return true;
    window_ = SDL_CreateWindow("zarnline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               initial_width, initial_height, SDL_WINDOW_RESIZABLE);
    if (!window_) return false;
    // Nothing here reads text input or the mouse; leaving them on only costs events.
    SDL_StopTextInput();
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_DisplayMode mode{};
    int refresh = 60;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        refresh = mode.refresh_rate;
    }
    present_interval_ = std::chrono::duration_cast<FramePacer::Clock::duration>(
        std::chrono::duration<double>(1.0 / refresh));
    pacer_.set_present_interval(present_interval_);
    redraw_needed_ = true;
    if (!bind_surface()) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    return true;
}

void WindowHost::take_window_event(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        redraw_needed_ = true;
        break;
    default:
        break;
    }
}

bool WindowHost::bind_surface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    if (surface != surface_ || surface->w != surface_w_ || surface->h != surface_h_) {
        surface_ = surface;
        surface_w_ = surface->w;
        surface_h_ = surface->h;
        map_palette();
        lay_out();
        redraw_needed_ = true;
    }
    return true;
}

void WindowHost::map_palette() {
    const RgbPalette& palette = vga_palette();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        mapped_[i] =
            SDL_MapRGB(surface_->format, palette[i].red, palette[i].green, palette[i].blue);
    }
}

void WindowHost::lay_out() {
    // The largest 4:3 area that fits, centred; the rest stays black.
    const Box box = fit_centred(surface_w_, surface_h_, 4, 3);
    picture_x_ = box.x;
    picture_y_ = box.y;
    picture_w_ = box.width;
    picture_h_ = box.height;
    if (source_w_ == 0) return;
    column_start_.resize(source_w_ + 1);
    row_start_.resize(source_h_ + 1);
    for (int x = 0; x <= source_w_; ++x)
        column_start_[x] = picture_x_ + x * picture_w_ / source_w_;
    for (int y = 0; y <= source_h_; ++y)
        row_start_[y] = picture_y_ + y * picture_h_ / source_h_;
}

const std::uint8_t* WindowHost::picture_of(const ScreenModel& screen) {
    int width = graphics_width;
    int height = graphics_height;
    const std::uint8_t* picture = screen.graphics.pixels.data();
    if (screen.mode == ScreenMode::text) {
        width = text_picture_w;
        height = text_picture_h;
        text_picture_.resize(static_cast<std::size_t>(width) * height);
        for (int row = 1; row <= text_rows; ++row) {
            for (int column = 1; column <= text_columns; ++column) {
                const TextCell& cell = screen.text.at(row, column);
                const Glyph& shape = glyph(cell.code);
                std::uint8_t* at = text_picture_.data() + (row - 1) * glyph_size * width +
                                   (column - 1) * glyph_size;
                for (int gy = 0; gy < glyph_size; ++gy, at += width) {
                    for (int gx = 0; gx < glyph_size; ++gx) {
                        at[gx] = (shape[gy] & (0x80 >> gx)) ? cell.foreground : cell.background;
                    }
                }
            }
        }
        picture = text_picture_.data();
    }
    if (width != source_w_ || height != source_h_) {
        source_w_ = width;
        source_h_ = height;
        last_shown_.assign(static_cast<std::size_t>(width) * height, 0);
        lay_out();
        redraw_needed_ = true;
    }
    return picture;
}

void WindowHost::present(const ScreenModel& screen) {
    if (!window_) return;
    SDL_Event events[8];
    int count = 0;
    while ((count = SDL_PeepEvents(events, 8, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT)) >
           0) {
        for (int i = 0; i < count; ++i)
            take_window_event(events[i]);
    }
    if (!bind_surface()) return;
    const std::uint8_t* source = picture_of(screen);
    if (redraw_needed_) {
        redraw_all(source);
    } else {
        redraw_changes(source);
    }
}

void WindowHost::redraw_all(const std::uint8_t* source) {
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    convert(source, {0, 0, source_w_, source_h_});
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    SDL_UpdateWindowSurface(window_);
    redraw_needed_ = false;
}

void WindowHost::redraw_changes(const std::uint8_t* source) {
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
    convert_changes(source);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    rects_.clear();
    for (const Area& area : areas_) {
        const SDL_Rect rect{column_start_[area.left], row_start_[area.top],
                            column_start_[area.right] - column_start_[area.left],
                            row_start_[area.bottom] - row_start_[area.top]};
        if (rect.w > 0 && rect.h > 0) rects_.push_back(rect);
    }
    if (!rects_.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    }
}

void WindowHost::convert_changes(const std::uint8_t* source) {
    areas_.clear();
    std::vector<std::size_t>& open = open_areas_;         // areas that reach the previous row
    std::vector<std::size_t>& reaching = reaching_areas_; // areas that reach this row
    open.clear();
    for (int y = 0; y < source_h_; ++y) {
        const std::uint8_t* now = source + static_cast<std::size_t>(y) * source_w_;
        const std::uint8_t* shown = last_shown_.data() + static_cast<std::size_t>(y) * source_w_;
        reaching.clear();
        if (std::memcmp(now, shown, source_w_) != 0) {
            int x = 0;
            while (x < source_w_) {
                x = first_difference(now, shown, x, source_w_);
                if (x == source_w_) break;
                const int left = x;
                int last = x;
                for (++x; x < source_w_ && x - last <= span_gap; ++x) {
                    if (now[x] != shown[x]) last = x;
                }
                const int right = last + 1;
                x = right;
                // Only the changed runs are converted: the rest of an area the display is sent
                // still holds what was shown.
                convert(source, {left, y, right, y + 1});
                // Grow an area from the row above when that sends less than another rectangle
                // would cost.
                bool joined = false;
                for (const std::size_t index : open) {
                    Area& area = areas_[index];
                    const int union_left = std::min(area.left, left);
                    const int union_right = std::max(area.right, right);
                    const int grown = (union_right - union_left) * (y + 1 - area.top);
                    const int kept = (area.right - area.left) * (area.bottom - area.top);
                    if (grown <= kept + (right - left) + rectangle_cost) {
                        area = {union_left, area.top, union_right, y + 1};
                        reaching.push_back(index);
                        joined = true;
                        break;
                    }
                }
                if (!joined) {
                    areas_.push_back({left, y, right, y + 1});
                    reaching.push_back(areas_.size() - 1);
                }
            }
        }
        open.swap(reaching);
    }
    if (areas_.size() > max_rectangles) {
        Area bounds = areas_.front();
        for (const Area& area : areas_) {
            bounds = {std::min(bounds.left, area.left), std::min(bounds.top, area.top),
                      std::max(bounds.right, area.right), std::max(bounds.bottom, area.bottom)};
        }
        areas_.assign(1, bounds);
    }
}

void WindowHost::convert(const std::uint8_t* source, const Area& area) {
    const int bytes = surface_->format->BytesPerPixel;
    auto* pixels = static_cast<std::uint8_t*>(surface_->pixels);
    const int pitch = surface_->pitch;
    const int first_column = column_start_[area.left];
    const std::size_t row_bytes =
        static_cast<std::size_t>(column_start_[area.right] - first_column) * bytes;
    for (int y = area.top; y < area.bottom; ++y) {
        const std::size_t offset = static_cast<std::size_t>(y) * source_w_ + area.left;
        const std::uint8_t* from = source + offset;
        std::copy(from, from + (area.right - area.left), last_shown_.data() + offset);
        const int top = row_start_[y];
        const int bottom = row_start_[y + 1];
        if (top == bottom || row_bytes == 0) continue;
        std::uint8_t* line = pixels + static_cast<std::size_t>(top) * pitch + first_column * bytes;
        const int count = area.right - area.left;
        const int* columns = column_start_.data() + area.left;
        switch (bytes) {
        case 4:
            widen_row<4>(from, count, columns, mapped_.data(), line);
            break;
        case 3:
            widen_row<3>(from, count, columns, mapped_.data(), line);
            break;
        case 2:
            widen_row<2>(from, count, columns, mapped_.data(), line);
            break;
        default:
            widen_row<1>(from, count, columns, mapped_.data(), line);
            break;
        }
        for (int r = top + 1; r < bottom; ++r) {
            std::memcpy(pixels + static_cast<std::size_t>(r) * pitch + first_column * bytes, line,
                        row_bytes);
        }
    }
}

void WindowHost::pace_frame(const ScreenModel& screen, int frames_per_second) {
    if (pacer_.presentation_due()) {
        present(screen);
        pacer_.presented();
    }
    pacer_.wait_for_frame(frames_per_second);
}

std::string WindowHost::poll_key() {
    // Ctrl+Z in the terminal it was started from stops it, as it would any program there.
    if (take_stop_request()) stop_process();
    if (!window_) return {};
    // Asking the display for events costs a round of system calls; more often than it
    // refreshes would find nothing new to show a key's effect on.
    const auto now = FramePacer::Clock::now();
    if (now - last_pump_ >= present_interval_) {
        SDL_PumpEvents();
        last_pump_ = now;
    }
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        take_window_event(event);
        std::string key = key_of(event);
        if (!key.empty()) return key;
    }
    return {};
}

void WindowHost::wait_key(const ScreenModel& screen) {
    if (!window_) return;
    present(screen);
    SDL_Event event;
    while (pending_termination() == 0) {
        if (!SDL_WaitEventTimeout(&event, 100)) continue;
        if (!key_of(event).empty()) return;
        if (event.type == SDL_WINDOWEVENT) {
            take_window_event(event);
            present(screen);
        }
    }
}

void WindowHost::report(const ScreenModel&, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void WindowHost::finish(const ScreenModel&) {
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        surface_ = nullptr;
    }
    if (sdl_started_) {
        SDL_Quit();
        sdl_started_ = false;
    }
}

} // namespace console
