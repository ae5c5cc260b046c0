#include "console/hosts/pixel/picture_sink.h"
#include "console/hosts/pixel/pixel_presenter.h"
#include "console/model/vga_palette.h"
#include "console/terminal/sequences.h"
#include "tests/console/hosts/pixel/cell_replay.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using namespace console;
using std::chrono::milliseconds;

const TerminalCapabilities terminal =
    capabilities_of({"UTF-8", "xterm-256color", "truecolor", nullptr});
const TerminalArea with_pixels{80, 25, 800, 500};
const TerminalArea cells_only{80, 25, 0, 0};

bool is_sixel(const std::string& bytes) {
    return bytes.find("\x1bP") != std::string::npos;
}
bool is_kitty(const std::string& bytes) {
    return bytes.find("\x1b_G") != std::string::npos;
}

// Every way of drawing: the first drawing is whole, an unchanged screen costs nothing, a change
// costs less than the whole, and a forgotten screen is drawn whole again. Pictures other than
// kitty edits are held to the byte budget, sixels also to their least interval.
TEST(PictureSink, EachWayKeepsWhatItShows) {
    struct Case {
        WayOfDrawing way;
        bool picture;
        milliseconds at_least;
        bool (*looks_right)(const std::string&);
    };
    const Case cases[] = {
        {WayOfDrawing::cells, false, milliseconds(0),
         [](const std::string& b) { return !is_sixel(b) && !is_kitty(b); }},
        {WayOfDrawing::kitty_edits, false, milliseconds(0), is_kitty},
        {WayOfDrawing::kitty_whole, true, milliseconds(0), is_kitty},
        {WayOfDrawing::sixel, true, milliseconds(83), is_sixel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.way));
        const std::unique_ptr<PictureSink> sink = make_picture_sink(c.way, terminal);
        auto screen = std::make_unique<GraphicsScreen>();
        EXPECT_FALSE(sink->shows());

        const Drawing whole = sink->draw(*screen, with_pixels, 0);
        EXPECT_TRUE(sink->shows());
        EXPECT_TRUE(c.looks_right(whole.bytes));
        EXPECT_EQ(whole.picture, c.picture);
        EXPECT_EQ(std::chrono::duration_cast<milliseconds>(whole.at_least), c.at_least);

        EXPECT_TRUE(sink->draw(*screen, with_pixels, 0).bytes.empty());

        for (int x = 100; x < 140; ++x)
            screen->set(x, 50, 15);
        const Drawing change = sink->draw(*screen, with_pixels, 0);
        EXPECT_FALSE(change.bytes.empty());
        if (c.way != WayOfDrawing::kitty_whole) {
            EXPECT_LT(change.bytes.size(), whole.bytes.size());
        }

        sink->forget();
        EXPECT_FALSE(sink->shows());
        EXPECT_GT(sink->draw(*screen, with_pixels, 0).bytes.size(), change.bytes.size());
    }
}

TEST(PictureSink, PixelPicturesStartOnABlackScreen) {
    for (const WayOfDrawing way :
         {WayOfDrawing::kitty_edits, WayOfDrawing::kitty_whole, WayOfDrawing::sixel}) {
        const std::unique_ptr<PictureSink> sink = make_picture_sink(way, terminal);
        auto screen = std::make_unique<GraphicsScreen>();
        const std::string whole = sink->draw(*screen, with_pixels, 0).bytes;
        EXPECT_TRUE(
            whole.starts_with(std::string(synchronized_update.open) + "\x1b[0;48;5;16m\x1b[2J"));
        EXPECT_TRUE(whole.ends_with(synchronized_update.close));
        screen->set(1, 1, 4);
        EXPECT_EQ(sink->draw(*screen, with_pixels, 0).bytes.find(erase_screen), std::string::npos);
    }
}

// Sixels need the window's pixels: without them the cells draw, and once they are known the
// sixels start whole, on a cleared screen, not as edits of what the cells showed.
TEST(PictureSink, SixelsFallBackToCellsWhileThePixelsAreNotKnown) {
    const std::unique_ptr<PictureSink> sink = make_picture_sink(WayOfDrawing::sixel, terminal);
    auto screen = std::make_unique<GraphicsScreen>();
    const Drawing cells = sink->draw(*screen, cells_only, 0);
    EXPECT_FALSE(is_sixel(cells.bytes));
    EXPECT_FALSE(cells.picture);
    EXPECT_TRUE(sink->shows());
    EXPECT_EQ(sink->way(), WayOfDrawing::cells) << "what is drawn, not what was asked for";

    const Drawing sixels = sink->draw(*screen, with_pixels, 0);
    EXPECT_TRUE(is_sixel(sixels.bytes));
    EXPECT_EQ(sink->way(), WayOfDrawing::sixel);
    EXPECT_NE(sixels.bytes.find(erase_screen), std::string::npos);

    const Drawing back = sink->draw(*screen, cells_only, 0);
    EXPECT_EQ(back.bytes.size(), cells.bytes.size()); // whole again, not changes of nothing
}

// Kitty images need zlib: without it the cells draw, and the sink says so to whoever asks.
TEST(PictureSink, KittyImagesWithoutCompressionFallBackToCellsAndSaySo) {
    for (const WayOfDrawing way : {WayOfDrawing::kitty_edits, WayOfDrawing::kitty_whole}) {
        const std::unique_ptr<PictureSink> sink =
            make_picture_sink(way, terminal, [] { return false; });
        EXPECT_EQ(sink->way(), WayOfDrawing::cells);
        auto screen = std::make_unique<GraphicsScreen>();
        screen->set(1, 1, 4);
        const Drawing drawing = sink->draw(*screen, with_pixels, 0);
        EXPECT_FALSE(drawing.bytes.empty());
        EXPECT_FALSE(is_kitty(drawing.bytes));
    }
    EXPECT_EQ(make_picture_sink(WayOfDrawing::kitty_whole, terminal)->way(),
              WayOfDrawing::kitty_whole)
        << "with zlib, as asked";
}

// On a slow link the cells go in parts, each short enough to be on its way in 50 ms, until
// the whole screen is shown: those left for later go even where the screen has not changed
// since, and those changed again meanwhile, sent or not, go as they now are.
TEST(PictureSink, CellsOnASlowLinkGoInParts) {
    const std::unique_ptr<PictureSink> sink = make_picture_sink(WayOfDrawing::cells, terminal);
    auto screen = std::make_unique<GraphicsScreen>();
    test_support::VirtualTerminal shown(25, 80);
    shown.feed(sink->draw(*screen, cells_only, 0).bytes);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            screen->set(x, y, static_cast<std::uint8_t>(1 + (x / 4 + y / 8) % 14));
    const double link_rate = 20'000; // 40 cells a drawing
    std::size_t parts = 0;
    std::size_t bytes = 0;
    for (std::string part; parts == 0 || !part.empty(); ++parts) {
        ASSERT_LT(parts, 1000u);
        if (parts == 3) {
            // Back to black over cells sent and cells not sent yet; a line over cells not.
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 320; ++x)
                    screen->set(x, y, 0);
            for (int x = 0; x < 320; ++x)
                screen->set(x, 150, 15);
        }
        part = sink->draw(*screen, cells_only, link_rate).bytes;
        EXPECT_LE(part.size(), 40u * 25u + 64u);
        bytes += part.size();
        shown.feed(part);
    }
    EXPECT_GT(parts, 10u);
    EXPECT_EQ(test_support::first_difference(
                  shown, PixelPresenter(style_for(terminal), terminal.colours, vga_palette())
                             .render(*screen, 80, 25)),
              "");
    // The parts add up to the screen: drawn whole it costs nothing more.
    EXPECT_TRUE(sink->draw(*screen, cells_only, 0).bytes.empty());
    EXPECT_GT(bytes, 0u);
}

} // namespace
