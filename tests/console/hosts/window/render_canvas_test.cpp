// The X server draws the picture as the pixel scaler does, pixel for pixel, at whole and
// fractional scales, below one window pixel per picture pixel, and at the largest whole scale
// the server's fixed-point step allows: by its rendering extension, and by fills. Needs an X server
// (DISPLAY) whose screen holds a 4800 x 3600 window; tests/e2e/under_xvfb.sh gives it one.
// clang-format off
// Before Xlib, whose None and Bool macros would otherwise rename parts of it.
#include <gtest/gtest.h>
// clang-format on
#include "console/hosts/window/xlib/fill_canvas.h"
#include "console/hosts/window/xlib/render_canvas.h"
#include "console/model/draw_line.h"
#include "console/model/letterbox.h"
#include "console/model/vga_palette.h"

#include <X11/Xutil.h>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using console::Box;
using console::Canvas;
using console::CanvasKind;
using console::DamageTracker;
using console::Refresh;
using console::RenderCanvas;
using console::X11Window;

constexpr int source_width = 320, source_height = 200;

class RenderCanvasTest : public ::testing::TestWithParam<CanvasKind> {
  protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        // A skip here leaves out the test body but still runs TearDown, which is why that checks
        // the pointer.
        if (!display_) GTEST_SKIP() << "no X display";
        picture_.resize(source_width * source_height);
        // The fixed seed gives the same picture on each run, so a reported difference can be found
        // again.
        std::mt19937 random(7);
        for (std::uint8_t& pixel : picture_)
            pixel = static_cast<std::uint8_t>(random());
    }
    void TearDown() override {
        if (display_) XCloseDisplay(display_);
    }

    X11Window open_window(int width, int height) {
        const int screen = DefaultScreen(display_);
        const Window window = XCreateSimpleWindow(
            display_, RootWindow(display_, screen), 0, 0, static_cast<unsigned>(width),
            static_cast<unsigned>(height), 0, 0, WhitePixel(display_, screen));
        XMapWindow(display_, window);
        XSync(display_, False);
        return {
            display_, window, DefaultVisual(display_, screen), DefaultDepth(display_, screen), {}};
    }

    // What the pixel scaler makes of the picture in a window of this size, 0x00RRGGBB.
    std::vector<std::uint32_t> scaled(int width, int height) const {
        console::PixelScaler scaler;
        scaler.lay_out(source_width, source_height, console::fit_centred(width, height, 4, 3), {},
                       console::vga_palette());
        // The pixels start at zero and the scaler writes only inside its box, so the bars are
        // expected to be black.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        scaler.convert(picture_.data(), {0, 0, source_width, source_height},
                       reinterpret_cast<std::uint8_t*>(pixels.data()), width * 4);
        return pixels;
    }

    // Where the window differs from the scaler's picture: the count, and the first place.
    std::string differences(const X11Window& target, int width, int height) const {
        XSync(display_, False);
        // The X server refuses to read a window that is not mapped or reaches past the screen,
        // hence the need for a screen as large as the largest window.
        XImage* image = XGetImage(display_, target.window, 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image) return "no image";
        const std::vector<std::uint32_t> expected = scaled(width, height);
        long count = 0;
        std::string first;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The top byte is padding or alpha and may hold anything, so only the 24 colour
                // bits are compared.
                const auto shown = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xffffffu;
                const std::uint32_t want = expected[static_cast<std::size_t>(y) * width + x];
                if (shown == want) continue;
                // The counter is raised for every difference, but only the first one is described.
                if (count++ == 0) {
                    first = " first at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                            std::to_string(shown) + " not " + std::to_string(want);
                }
            }
        }
        XDestroyImage(image);
        return count == 0 ? "" : std::to_string(count) + " pixels differ;" + first;
    }

    Display* display_ = nullptr;
    std::vector<std::uint8_t> picture_;
};

std::unique_ptr<Canvas> attach(CanvasKind kind, const X11Window& target) {
    if (kind == CanvasKind::fills) return console::FillCanvas::attach(target);
    return RenderCanvas::attach(target);
}

TEST_P(RenderCanvasTest, DrawsWhatThePixelScalerDrawsAndChangesEqualARedraw) {
    const int sizes[][2] = {{960, 720}, {3840, 2160}, {1000, 700},  {640, 400},
                            {300, 200}, {1280, 1000}, {4480, 3360}, {4800, 3600}};
    for (const auto& size : sizes) {
        const int width = size[0], height = size[1];
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const X11Window target = open_window(width, height);
        std::unique_ptr<Canvas> canvas = attach(GetParam(), target);
        ASSERT_NE(canvas, nullptr);
        bool renewed = false;
        ASSERT_TRUE(canvas->fit(width, height, renewed));
        EXPECT_TRUE(renewed);
        ASSERT_TRUE(canvas->lay_out(source_width, source_height,
                                    console::fit_centred(width, height, 4, 3)));
        DamageTracker damage;
        damage.resize(source_width, source_height);
        damage.take(picture_.data());
        canvas->update(picture_.data(), damage, Refresh::redraw);
        EXPECT_EQ(differences(target, width, height), "");

        console::GraphicsScreen layer;
        std::copy(picture_.begin(), picture_.end(), layer.pixels.begin());
        console::pixels::draw_line(layer, 3, 190, 317, 4, 15);
        console::pixels::draw_line(layer, 0, 0, 319, 199, 0);
        std::copy(layer.pixels.begin(), layer.pixels.end(), picture_.begin());
        damage.take(picture_.data());
        canvas->update(picture_.data(), damage, Refresh::changes);
        EXPECT_EQ(differences(target, width, height), "");

        // Every pixel changed at once: sent rather than filled, where that costs less.
        for (std::uint8_t& pixel : picture_)
            pixel = static_cast<std::uint8_t>(pixel * 7 + 1);
        damage.take(picture_.data());
        canvas->update(picture_.data(), damage, Refresh::changes);
        EXPECT_EQ(differences(target, width, height), "");
        canvas.reset();
        XDestroyWindow(display_, target.window);
    }
}

INSTANTIATE_TEST_SUITE_P(Canvases, RenderCanvasTest,
                         ::testing::Values(CanvasKind::render, CanvasKind::fills),
                         [](const ::testing::TestParamInfo<CanvasKind>& kind) {
                             return kind.param == CanvasKind::fills ? "fills" : "render";
                         });

} // namespace
