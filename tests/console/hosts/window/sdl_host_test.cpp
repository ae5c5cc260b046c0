/*
 * Runs the SDL host on SDL's offscreen driver and reads the outcome back from the window's own
 * surface. A test draws into the screen model, present carries it to the surface, and the helpers
 * compare window pixels with palette colours. Input takes the opposite way: events are pushed onto
 * SDL's queue, and poll_key or wait_key takes them off. The fixture connects a new host and opens
 * its graphics before each test and finishes it afterwards. The final test stands outside the
 * fixture, because there connecting has to fail.
 */
#include "console/hosts/window/sdl/sdl_host.h"
#include "console/model/draw_line.h"
#include "console/model/vga_palette.h"
#include "console/system/signals.h"

#include <SDL.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using console::ScreenMode;
using console::ScreenModel;
using console::SdlHost;

// Keeps an environment variable as it was, whatever the test sets.
class SavedVariable {
  public:
    explicit SavedVariable(const char* name) : name_(name) {
        // The value is copied, since a later setenv may invalidate the pointer getenv returned. A
        // variable that was not set leaves value_ empty, so the destructor can tell it from one
        // set to an empty string.
        if (const char* value = std::getenv(name)) value_ = value;
    }
    // A second copy would restore the variable a second time, perhaps over a newer value.
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;
    ~SavedVariable() {
        if (value_) {
            setenv(name_, value_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* name_;
    std::optional<std::string> value_;
};

class Window : public ::testing::Test {
  protected:
    void SetUp() override {
        // Chosen by the user, so the invisible driver is accepted.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        host_ = SdlHost::connect({}, {"lines", "lines", "lines are drawn"});
        // A fatal failure here makes the test library skip the test body, so the tests can use
        // host_ without checking it.
        ASSERT_NE(host_, nullptr);
        ASSERT_TRUE(host_->open_graphics());
        screen_.mode = ScreenMode::graphics;
    }
    void TearDown() override {
        // TearDown runs even after a failed SetUp, when host_ may be null. After the test that
        // finishes the host itself, this is a second call to finish, which has to be harmless.
        if (host_) host_->finish(screen_);
    }

    // Asked for anew each time, because resizing the window invalidates the earlier surface. It
    // belongs to the window and must not be freed.
    SDL_Surface* surface() const { return SDL_GetWindowSurface(host_->window()); }

    std::uint32_t window_pixel(int x, int y) const {
        SDL_Surface* s = surface();
        const int bytes = s->format->BytesPerPixel;
        std::uint32_t value = 0;
        // Rows are pitch bytes apart, which can be more than width times pixel size. The
        // coordinates are not checked, so they must lie inside the surface.
        std::memcpy(&value, static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * bytes,
                    bytes);
        std::uint8_t r = 0, g = 0, b = 0;
        // SDL unpacks the pixel by the surface's own format, so the result compares with
        // palette_rgb whatever layout the driver chose.
        SDL_GetRGB(value, s->format, &r, &g, &b);
        return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
    }

    static std::uint32_t palette_rgb(int index) {
        const console::Rgb& c = console::vga_palette()[index];
        return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
    }

    std::vector<std::uint8_t> window_bytes() const {
        SDL_Surface* s = surface();
        const auto* pixels = static_cast<const std::uint8_t*>(s->pixels);
        // Any padding at the ends of rows is included, so two results compare only if the window
        // kept its size between them.
        return {pixels, pixels + static_cast<std::size_t>(s->pitch) * s->h};
    }

    void push_key(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = SDL_GetWindowID(host_->window());
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        event.key.keysym.mod = modifiers;
        // A fatal assertion leaves only this helper; the test that called it goes on.
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    void push_window_event(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(host_->window());
        event.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    // Every window pixel wholly inside model pixel (x, y) has its colour.
    void expect_model_pixel_shown(int x, int y, int colour) {
        const auto [left, top, width, height] = host_->picture_area();
        // The start is rounded up and the end down, which leaves out window pixels shared with a
        // neighbour. For y = 1 at 720 rows, the model row spans 3.6 to 7.2, so rows 4, 5 and 6 are
        // checked.
        const int x0 = left + (x * width + 319) / 320, x1 = left + (x + 1) * width / 320;
        const int y0 = top + (y * height + 199) / 200, y1 = top + (y + 1) * height / 200;
        // An empty range would let the loops pass without looking at a single pixel.
        ASSERT_LT(x0, x1);
        ASSERT_LT(y0, y1);
        for (int wy = y0; wy < y1; ++wy) {
            for (int wx = x0; wx < x1; ++wx) {
                ASSERT_EQ(window_pixel(wx, wy), palette_rgb(colour))
                    << "model (" << x << ", " << y << ") at window (" << wx << ", " << wy << ")";
            }
        }
    }

    // Declared before host_, so it is destroyed after it: the variable is saved before SetUp
    // changes it and restored once the host is gone.
    SavedVariable driver_{"SDL_VIDEODRIVER"};
    std::unique_ptr<SdlHost> host_;
    ScreenModel screen_;
};

TEST_F(Window, OpensAt4To3WithTheModelScaledUp) {
    int w = 0, h = 0;
    SDL_GetWindowSize(host_->window(), &w, &h);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 720);
    screen_.graphics.at(0, 0) = 4;
    screen_.graphics.at(1, 0) = 14;
    screen_.graphics.at(319, 199) = 40;
    screen_.graphics.at(160, 100) = 9;
    screen_.graphics.at(17, 123) = 6;
    host_->present(screen_);
    EXPECT_EQ((host_->picture_area()), (std::array<int, 4>{0, 0, 960, 720}));
    // Each model pixel is three columns wide and 3.6 rows tall.
    expect_model_pixel_shown(0, 0, 4);
    expect_model_pixel_shown(1, 0, 14);
    expect_model_pixel_shown(319, 199, 40);
    expect_model_pixel_shown(160, 100, 9);
    expect_model_pixel_shown(17, 123, 6);
    expect_model_pixel_shown(2, 0, 0);
    // Columns 2 and 3 lie on either side of the first edge, which is a whole number across, so
    // neither is mixed.
    EXPECT_EQ(window_pixel(2, 0), palette_rgb(4));
    EXPECT_EQ(window_pixel(3, 0), palette_rgb(14));
    EXPECT_EQ(window_pixel(0, 2), palette_rgb(4));
    // Model row 0 covers window rows 0 to 3.6: row 3 is 0.6 of its red and 0.4 of the black
    // below.
    EXPECT_EQ(window_pixel(0, 3), 0x660000u);
}

TEST_F(Window, LetterboxesAnyWindowShapeWithBlackBars) {
    screen_.graphics.pixels.fill(15);
    screen_.graphics.at(0, 0) = 4;
    screen_.graphics.at(319, 199) = 2;
    struct Shape {
        int w, h;
        std::array<int, 4> area;
    };
    // The picture keeps 4:3. In 1000 x 600 the height limits it to 800 wide, with (1000 - 800) / 2
    // = 100 on each side; in 640 x 900 the width limits it to 480 tall, with 210 above and below.
    for (const Shape& shape :
         {Shape{1000, 600, {100, 0, 800, 600}}, Shape{640, 900, {0, 210, 640, 480}}}) {
        SDL_SetWindowSize(host_->window(), shape.w, shape.h);
        // No event is polled after the resize, so present has to notice the new size by itself.
        host_->present(screen_);
        ASSERT_EQ(surface()->w, shape.w);
        EXPECT_EQ(host_->picture_area(), shape.area);
        const auto [left, top, width, height] = shape.area;
        expect_model_pixel_shown(0, 0, 4);
        expect_model_pixel_shown(319, 199, 2);
        expect_model_pixel_shown(100, 100, 15);
        // The bars on either side of the picture stay black.
        if (left > 0) {
            EXPECT_EQ(window_pixel(left - 1, shape.h / 2), 0u);
            EXPECT_EQ(window_pixel(left + width, shape.h / 2), 0u);
        } else {
            EXPECT_EQ(window_pixel(shape.w / 2, top - 1), 0u);
            EXPECT_EQ(window_pixel(shape.w / 2, top + height), 0u);
        }
    }
}

TEST_F(Window, ChangesPresentedOneByOneEqualAFullRedraw) {
    host_->present(screen_);
    // Lines drawn and erased over several presentations, as the trail does it.
    struct Line {
        int x1, y1, x2, y2, colour;
    };
    // The fourth and eighth lines redraw the first and second in colour 0, which also cuts
    // whatever crosses them. Two lines end at column 320, one past the last, and the final one is
    // a single point.
    const Line lines[] = {
        {1, 16, 320, 175, 40},  {5, 170, 300, 20, 9}, {160, 16, 161, 175, 250},
        {1, 16, 320, 175, 0},   {0, 0, 319, 0, 14},   {10, 100, 12, 100, 3},
        {300, 17, 20, 174, 33}, {5, 170, 300, 20, 0}, {319, 199, 319, 199, 15},
    };
    for (const Line& line : lines) {
        console::pixels::draw_line(screen_.graphics, line.x1, line.y1, line.x2, line.y2,
                                   static_cast<std::uint8_t>(line.colour));
        host_->present(screen_);
    }
    const std::vector<std::uint8_t> incremental = window_bytes();
    // An expose makes the next presentation start over from black.
    push_window_event(SDL_WINDOWEVENT_EXPOSED);
    // Magenta stands in for lost window contents. The model has not changed since the last
    // presentation, so sending only changes would leave the magenta showing.
    SDL_FillRect(surface(), nullptr, SDL_MapRGB(surface()->format, 255, 0, 255));
    // Polling is what takes the expose event off the queue, so it must come before present; the
    // event itself is no key.
    EXPECT_EQ(host_->poll_key(), "");
    host_->present(screen_);
    EXPECT_EQ(window_bytes(), incremental);
    expect_model_pixel_shown(319, 199, 15);
}

TEST_F(Window, ShowsTheFrameRateOverThePictureAndNeverInTheModel) {
    screen_.graphics.pixels.fill(5);
    host_->show_frame_rate(true);
    host_->present(screen_);
    // The block's first cell is an F: its top row lit but for the last pixel.
    expect_model_pixel_shown(4, 184, 15);
    expect_model_pixel_shown(11, 184, 0);
    expect_model_pixel_shown(3, 184, 5);
    expect_model_pixel_shown(4, 183, 5);
    // The figures go over a copy on its way to the window; the model keeps its own colour under
    // the block.
    EXPECT_EQ(screen_.graphics.at(4, 184), 5);
    host_->show_frame_rate(false);
    // The model is the same as before, yet the pixels under the block must be painted again, so
    // present cannot rely on model changes alone.
    host_->present(screen_);
    expect_model_pixel_shown(4, 184, 5);
}

TEST_F(Window, ShowsTheTextScreenInItsGlyphs) {
    screen_.mode = ScreenMode::text;
    // Rows and columns count from 1, and a cell holds character, foreground and background. The
    // full block shows only its foreground and the blank only its background, so one sample in
    // each cell checks both colours.
    screen_.text.at(1, 1) = {219, 14, 1}; // a full block
    screen_.text.at(1, 2) = {' ', 14, 1};
    host_->present(screen_);
    // 640 x 200 text pixels: a cell is 12 x 28.8 window pixels at 960 x 720.
    EXPECT_EQ(window_pixel(5, 10), palette_rgb(14));
    EXPECT_EQ(window_pixel(12 + 5, 10), palette_rgb(1));
    // The third cell was never written and shows black.
    EXPECT_EQ(window_pixel(24 + 5, 10), 0u);
}

TEST_F(Window, AnyKeyButALoneModifierIsAKey) {
    struct Case {
        SDL_Keycode key;
        Uint16 modifiers;
        bool counts;
    };
    const Case cases[] = {
        {SDLK_a, KMOD_NONE, true},
        {SDLK_c, KMOD_LCTRL, true},
        {SDLK_LEFT, KMOD_NONE, true},
        {SDLK_F1, KMOD_NONE, true},
        {SDLK_ESCAPE, KMOD_NONE, true},
        {SDLK_LSHIFT, KMOD_LSHIFT, false},
        {SDLK_RCTRL, KMOD_RCTRL, false},
        {SDLK_LALT, KMOD_LALT, false},
        {SDLK_LGUI, KMOD_LGUI, false},
        {SDLK_CAPSLOCK, KMOD_CAPS, false},
        {SDLK_NUMLOCKCLEAR, KMOD_NUM, false},
    };
    // Events left over from opening the window must not count as a key.
    EXPECT_EQ(host_->poll_key(), "");
    for (const Case& c : cases) {
        push_key(c.key, c.modifiers);
        const std::string key = host_->poll_key();
        EXPECT_EQ(!key.empty(), c.counts) << SDL_GetKeyName(c.key) << " gave \"" << key << '"';
        // One press gives one key at most; a leftover would be credited to the next case.
        EXPECT_EQ(host_->poll_key(), "");
    }
}

TEST_F(Window, OneKeyAtATimeAndACloseCountsAsAKey) {
    push_key(SDLK_x);
    push_key(SDLK_y);
    // Both presses are already queued, and each call hands over just one, in order. Letters come
    // back in upper case even without shift.
    EXPECT_EQ(host_->poll_key(), "X");
    EXPECT_EQ(host_->poll_key(), "Y");
    EXPECT_EQ(host_->poll_key(), "");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Closing the window has to look like a key, so that a program waiting for one ends.
    EXPECT_FALSE(host_->poll_key().empty());
}

TEST_F(Window, EachSecondClickTogglesFullscreenAndNoClickIsAKey) {
    // SDL numbers quick successive clicks 1, 2, 3, 4 in the event. Left clicks with an even number
    // toggle: the second enters fullscreen, the third changes nothing and the fourth leaves it
    // again.
    const auto click = [&](Uint8 button, Uint8 clicks) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.windowID = SDL_GetWindowID(host_->window());
        event.button.button = button;
        event.button.state = SDL_PRESSED;
        event.button.clicks = clicks;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        // The toggle happens while poll_key handles the event, so fullscreen can be checked as
        // soon as click returns.
        EXPECT_EQ(host_->poll_key(), "");
    };
    click(SDL_BUTTON_LEFT, 1);
    EXPECT_FALSE(host_->fullscreen());
    click(SDL_BUTTON_LEFT, 2);
    EXPECT_TRUE(host_->fullscreen());
    click(SDL_BUTTON_LEFT, 3);
    EXPECT_TRUE(host_->fullscreen());
    click(SDL_BUTTON_RIGHT, 2);
    EXPECT_TRUE(host_->fullscreen());
    click(SDL_BUTTON_LEFT, 4);
    EXPECT_FALSE(host_->fullscreen());
}

TEST_F(Window, WaitKeyEndsOnAKeyOrASignal) {
    EXPECT_TRUE(host_->has_keyboard());
    push_key(SDLK_SPACE);
    host_->wait_key(screen_); // returns, or the test times out
    // wait_key consumed the key that ended it.
    EXPECT_EQ(host_->poll_key(), "");
    // The signal is recorded beforehand, so the wait ends without any key in the queue.
    console::record_signal_for_test(SIGINT);
    host_->wait_key(screen_);
    // Cleared so that the recorded signal does not end waits in later tests of the same process.
    console::clear_termination();
}

TEST_F(Window, IsTitledAsTheProgramAsked) {
    EXPECT_STREQ(SDL_GetWindowTitle(host_->window()), "lines");
}

TEST_F(Window, FinishClosesTheWindow) {
    host_->finish(screen_);
    // A finished host can still be asked: it reports no window, no keyboard and no key.
    EXPECT_EQ(host_->window(), nullptr);
    EXPECT_FALSE(host_->has_keyboard());
    EXPECT_EQ(host_->poll_key(), "");
}

TEST(WindowConnect, NoDisplayNamedMeansNoSdlHost) {
    // Over ssh the desktop's own sockets (Wayland's default one in XDG_RUNTIME_DIR, a graphics
    // card) are there to be found; only a display the environment names is tried.
    const SavedVariable saved[] = {SavedVariable("SDL_VIDEODRIVER"), SavedVariable("DISPLAY"),
                                   SavedVariable("WAYLAND_DISPLAY"),
                                   SavedVariable("XDG_RUNTIME_DIR")};
    // A driver named by the user is accepted even when it shows nothing, as the fixture relies on,
    // so it must be unset here.
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // The temporary directory takes the place of the session's own, where Wayland's default socket
    // would be. setenv copies the string, so the temporary path may go at the end of the
    // statement.
    setenv("XDG_RUNTIME_DIR", std::filesystem::temp_directory_path().c_str(), 1);
    EXPECT_EQ(SdlHost::connect(), nullptr);
}

} // namespace
