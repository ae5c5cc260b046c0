#include "console/hosts/window/common/window_painter.h"

#include "console/hosts/window/common/cheapest_canvas.h"
#include "console/model/glyph_painting.h"
#include "console/model/letterbox.h"
#include "console/system/frame_pacer.h"

namespace console {
namespace {

// What one more area sent costs the display, in window pixels sent needlessly instead: under
// Xvfb a request costs about as much as 1800 pixels scaled into the window, and joining runs
// into areas sends least for both at about 700.
constexpr int area_cost_in_window_pixels = 700;

} // namespace

bool WindowPainter::start(int width, int height) {
    canvas_ = make_(cheapest_canvas(graphics_width, graphics_height, width, height));
    fallen_back_ = false;
    surface_w_ = surface_h_ = source_w_ = source_h_ = 0;
    redraw_needed_ = true;
    return canvas_ && bind(width, height);
}

void WindowPainter::window_changed() {
    // A canvas that keeps its pixels (a new size renews it) need only send them again.
    (canvas_ && canvas_->keeps_pixels() ? resend_needed_ : redraw_needed_) = true;
}

bool WindowPainter::paint(const ScreenModel& screen, int width, int height, FpsOverlay* fps) {
    if (!canvas_ || !bind(width, height)) return false;
    const std::uint8_t* picture = picture_of(screen, width, height);
    if (!picture) return false;
    if (fps) {
        picture =
            fps->over(picture, source_w_, source_h_, FramePacer::Clock::now(), process_cpu_time());
    }
    draw(picture);
    return true;
}

bool WindowPainter::bind(int width, int height) {
    if ((width != surface_w_ || height != surface_h_) && source_w_ > 0) choose(width, height);
    bool renewed = false;
    if (!canvas_->fit(width, height, renewed)) return fall_back(width, height);
    if (renewed) {
        surface_w_ = width;
        surface_h_ = height;
        redraw_needed_ = true;
        if (!lay_out()) return fall_back(width, height);
    }
    return true;
}

void WindowPainter::choose(int width, int height) {
    // The last resort stays once it has been fallen back on.
    const CanvasKind kind = canvas_->kind();
    // Fills serve at every size; so does SDL's own surface, once it is all there is.
    if (fallen_back_ || kind == CanvasKind::sdl_surface || kind == CanvasKind::fills) return;
    const CanvasKind wanted = cheapest_canvas(source_w_, source_h_, width, height);
    if (kind == wanted) return;
    std::unique_ptr<Canvas> canvas = make_(wanted);
    if (canvas && canvas->kind() != kind) canvas_ = std::move(canvas);
}

bool WindowPainter::fall_back(int width, int height) {
    if (fallen_back_ || canvas_->kind() == last_resort_) return false;
    std::unique_ptr<Canvas> canvas = make_(last_resort_);
    if (!canvas) return false;
    canvas_ = std::move(canvas);
    fallen_back_ = true;
    surface_w_ = surface_h_ = 0;
    return bind(width, height);
}

bool WindowPainter::lay_out() {
    // The largest 4:3 area that fits, centred; the rest stays black.
    picture_ = fit_centred(surface_w_, surface_h_, 4, 3);
    if (source_w_ == 0) return true;
    const long covered = static_cast<long>(picture_.width) * picture_.height /
                         (static_cast<long>(source_w_) * source_h_);
    damage_.set_rectangle_cost(area_cost_in_window_pixels, static_cast<int>(covered));
    return canvas_->lay_out(source_w_, source_h_, picture_);
}

const std::uint8_t* WindowPainter::picture_of(const ScreenModel& screen, int width, int height) {
    int source_w = graphics_width;
    int source_h = graphics_height;
    const std::uint8_t* picture = screen.graphics.pixels.data();
    if (screen.mode == ScreenMode::text) {
        source_w = text_picture_width;
        source_h = text_picture_height;
        text_picture_.resize(static_cast<std::size_t>(source_w) * source_h);
        paint_text_screen(screen.text, text_picture_);
        picture = text_picture_.data();
    }
    if (source_w != source_w_ || source_h != source_h_) {
        source_w_ = source_w;
        source_h_ = source_h;
        damage_.resize(source_w, source_h);
        redraw_needed_ = true;
        if (!lay_out() && !fall_back(width, height)) return nullptr;
    }
    return picture;
}

void WindowPainter::draw(const std::uint8_t* picture) {
    const Refresh refresh = redraw_needed_   ? Refresh::redraw
                            : resend_needed_ ? Refresh::resend
                                             : Refresh::changes;
    if (redraw_needed_) damage_.resize(source_w_, source_h_);
    damage_.take(picture);
    canvas_->update(picture, damage_, refresh);
    redraw_needed_ = resend_needed_ = false;
}

} // namespace console
