#include "console/hosts/window/common/fill_plan.h"
#include "console/model/draw_line.h"
#include "console/model/letterbox.h"
#include "console/model/vga_palette.h"
#include "tests/support/box_printer.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace console;

constexpr int source_width = 320, source_height = 200;

const PixelFormat xrgb8888{4, 16, 8, 0, 0, 0, 0, 0};
const PixelFormat rgb565{2, 11, 5, 0, 3, 2, 3, 0};

// A window's pixels, bytes_per_pixel each, as a canvas would keep them.
struct Window {
    int width, height, bytes_per_pixel;
    std::vector<std::uint8_t> bytes;
    Window(int w, int h, int b)
        : width(w), height(h), bytes_per_pixel(b), bytes(static_cast<std::size_t>(w) * h * b) {}
    int pitch() const { return width * bytes_per_pixel; }
    void fill(const Fill& f) {
        for (int y = f.box.y; y < f.box.y + f.box.height; ++y) {
            for (int x = f.box.x; x < f.box.x + f.box.width; ++x) {
                std::uint8_t* at = &bytes[static_cast<std::size_t>(y) * pitch() +
                                          static_cast<std::size_t>(x) * bytes_per_pixel];
                for (int i = 0; i < bytes_per_pixel; ++i)
                    at[i] = static_cast<std::uint8_t>(f.pixel >> (8 * i));
            }
        }
    }
};

std::unique_ptr<GraphicsScreen> random_picture(unsigned seed) {
    auto screen = std::make_unique<GraphicsScreen>();
    std::mt19937 random(seed);
    for (std::uint8_t& pixel : screen->pixels)
        pixel = static_cast<std::uint8_t>(random());
    return screen;
}

// The changes of a few frames of trail: lines of one colour drawn and others erased to black.
void draw_trail(GraphicsScreen& screen, unsigned seed) {
    std::mt19937 random(seed);
    const auto x = [&] { return static_cast<int>(random() % source_width); };
    const auto y = [&] { return static_cast<int>(random() % source_height); };
    for (int line = 0; line < 4; ++line) {
        const auto colour = static_cast<std::uint8_t>(line % 2 ? 0 : 1 + random() % 255);
        const int x1 = x(), y1 = y(), x2 = x(), y2 = y();
        pixels::draw_line(screen, x1, y1, x2, y2, colour);
    }
    // A lone pixel at each corner, where the edges of the picture meet the black bars.
    for (const auto& [px, py] :
         {std::pair{0, 0}, std::pair{source_width - 1, 0}, std::pair{0, source_height - 1},
          std::pair{source_width - 1, source_height - 1}})
        screen.at(px, py) = static_cast<std::uint8_t>(random());
}

// Filling what the plan says over the last picture's pixels (and sending the areas it chose to
// send) leaves exactly the pixels the scaler converts from the new one, at whole and fractional
// scales, below one window pixel per picture pixel, and in a 16-bit format; planned by runs
// alone and area by area.
TEST(FillPlan, FillsOverTheLastPictureGiveExactlyTheScalersNewOne) {
    struct Case {
        int width, height;
        const PixelFormat& format;
    };
    const Case cases[] = {
        {960, 720, xrgb8888},   {1280, 1000, xrgb8888}, {1600, 1200, xrgb8888},
        {1920, 1080, xrgb8888}, {3840, 2160, xrgb8888}, {321, 241, xrgb8888},
        {300, 200, xrgb8888},   {1000, 700, rgb565},    {640, 480, rgb565},
    };
    for (const bool by_area : {false, true}) {
        for (const Case& c : cases) {
            const Box box = fit_centred(c.width, c.height, 4, 3);
            PixelScaler scaler;
            scaler.lay_out(source_width, source_height, box, c.format, vga_palette());
            const auto screen = random_picture(1);
            const std::uint8_t* picture = screen->pixels.data();
            Window shown(c.width, c.height, c.format.bytes_per_pixel);
            scaler.convert(picture, {0, 0, source_width, source_height}, shown.bytes.data(),
                           shown.pitch());
            DamageTracker damage;
            damage.resize(source_width, source_height);
            damage.take(picture);
            FillPlan plan;
            for (unsigned frame = 0; frame < 3; ++frame) {
                draw_trail(*screen, frame);
                damage.take(picture);
                if (by_area) {
                    plan_changes(scaler, picture, damage, plan);
                } else {
                    plan_fills(scaler, picture, damage.runs(), plan);
                }
                for (const Fill& fill : plan.fills)
                    shown.fill(fill);
                std::vector<Box> sent = plan.rows;
                sent.insert(sent.end(), plan.boxes.begin(), plan.boxes.end());
                for (const Box& part : sent)
                    scaler.convert_box(
                        picture, part,
                        &shown.bytes[static_cast<std::size_t>(part.y) * shown.pitch() +
                                     static_cast<std::size_t>(part.x) * shown.bytes_per_pixel],
                        shown.pitch());
            }
            Window expected(c.width, c.height, c.format.bytes_per_pixel);
            scaler.convert(picture, {0, 0, source_width, source_height}, expected.bytes.data(),
                           expected.pitch());
            EXPECT_TRUE(shown.bytes == expected.bytes)
                << c.width << " x " << c.height << (by_area ? ", area by area" : "");
        }
    }
}

TEST(FillPlan, NeighboursOfOneColourJoinAndEachValueComesOnce) {
    PixelScaler scaler;
    scaler.lay_out(source_width, source_height, {0, 0, 960, 600}, xrgb8888, vga_palette());
    std::vector<std::uint8_t> picture(source_width * source_height, 0);
    for (int x = 10; x < 20; ++x)
        picture[50 * source_width + x] = 4;
    FillPlan plan;
    plan_fills(scaler, picture.data(), {{10, 50, 10, 1}}, plan);
    // At 3 x exactly no edge mixes: one fill of ten picture pixels' window pixels.
    ASSERT_EQ(plan.fills.size(), 1u);
    EXPECT_EQ(plan.fills[0].box, (Box{30, 150, 30, 3}));
    EXPECT_EQ(plan.values, 1);
    EXPECT_EQ(plan.pixels, 90);
    for (int x = 10; x < 20; x += 2)
        picture[50 * source_width + x] = 1;
    plan_fills(scaler, picture.data(), {{10, 50, 10, 1}}, plan);
    EXPECT_EQ(plan.fills.size(), 10u);
    EXPECT_EQ(plan.values, 2);
    for (std::size_t i = 1; i < plan.fills.size(); ++i)
        EXPECT_LE(plan.fills[i - 1].pixel, plan.fills[i].pixel);
}

// At 3.6 window rows a picture row, the window row between two changed picture rows mixes
// them: it is sent once, not filled, and the rows that mix nothing are filled.
TEST(FillPlan, AMixedRowIsSentOnceForBothRowsItMixes) {
    PixelScaler scaler;
    scaler.lay_out(source_width, source_height, {0, 0, 960, 720}, xrgb8888, vga_palette());
    std::vector<std::uint8_t> picture(source_width * source_height, 0);
    picture[10 * source_width + 5] = 4;
    picture[11 * source_width + 5] = 2;
    FillPlan plan;
    plan_fills(scaler, picture.data(), {{5, 10, 1, 1}, {5, 11, 1, 1}}, plan);
    // Picture rows 10 and 11 cover window rows [36, 39.6) and [39.6, 43.2).
    EXPECT_EQ(plan.rows, (std::vector<Box>{{15, 39, 3, 1}, {15, 43, 3, 1}}));
    EXPECT_EQ(plan.row_pixels, 6);
    ASSERT_EQ(plan.fills.size(), 2u);
    EXPECT_EQ(plan.pixels, 3 * 3 + 3 * 3);
}

// A trail's few changed pixels are cheaper filled; a whole picture of noise, where few
// window pixels share a value, is cheaper sent where its picture pixels are small.
TEST(FillPlan, ATrailIsFilledAndAWholeNewPictureSent) {
    for (const int width : {960, 1920, 3840}) {
        const int height = width * 9 / 16;
        PixelScaler scaler;
        scaler.lay_out(source_width, source_height, fit_centred(width, height, 4, 3), xrgb8888,
                       vga_palette());
        const auto screen = random_picture(2);
        const std::uint8_t* picture = screen->pixels.data();
        DamageTracker damage;
        damage.resize(source_width, source_height);
        damage.take(picture);
        FillPlan plan;
        plan_fills(scaler, picture, damage.runs(), plan);
        if (width == 960) {
            EXPECT_FALSE(fills_are_cheaper(plan, scaler, damage.areas(), 700));
        }
        screen->pixels.fill(0);
        damage.take(picture);
        pixels::draw_line(*screen, 10, 20, 300, 150, 9);
        damage.take(picture);
        plan_fills(scaler, picture, damage.runs(), plan);
        EXPECT_TRUE(fills_are_cheaper(plan, scaler, damage.areas(), 700)) << width;
    }
}

// A line a picture pixel wide crossing many rows needs a fill and a mixed row per row where its
// area sent whole is a few hundred pixels: it is sent. A wide line of one colour is filled, its
// mixed rows above and below sent.
TEST(FillPlan, ASteepLineIsSentWholeAndAWideOneFilled) {
    PixelScaler scaler;
    scaler.lay_out(source_width, source_height, {0, 0, 960, 720}, xrgb8888, vga_palette());
    std::vector<std::uint8_t> picture(source_width * source_height, 0);
    DamageTracker damage;
    damage.resize(source_width, source_height);
    damage.take(picture.data());
    for (int y = 20; y < 40; ++y)
        picture[static_cast<std::size_t>(y) * source_width + 100] = 9;
    damage.take(picture.data());
    FillPlan plan;
    plan_changes(scaler, picture.data(), damage, plan);
    EXPECT_TRUE(plan.fills.empty());
    EXPECT_TRUE(plan.rows.empty());
    EXPECT_EQ(plan.boxes, (std::vector<Box>{scaler.window_box({100, 20, 1, 20})}));
    for (int x = 10; x < 300; ++x)
        picture[61 * source_width + x] = 9;
    damage.take(picture.data());
    plan_changes(scaler, picture.data(), damage, plan);
    EXPECT_TRUE(plan.boxes.empty());
    EXPECT_EQ(plan.fills.size(), 1u);
    EXPECT_EQ(plan.rows.size(), 2u);
}

} // namespace
