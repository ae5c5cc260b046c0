#include "console/hosts/pixel/kitty_image.h"
#include "tests/console/hosts/pixel/random_lines.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <zlib.h>

namespace {

using namespace console;
using test_support::draw_random_lines;

// What a kitty terminal holds for one image: its pixels and where it stands.
struct KittyTerminal {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    std::map<std::string, std::string> placement;
    std::size_t largest_edit_payload = 0;
    int deletions = 0;

    void run(const std::string& bytes);

  private:
    void command(const std::map<std::string, std::string>& keys, const std::string& data);
    std::string pending_; // chunks of a transmission with m=1
    std::map<std::string, std::string> pending_keys_;
};

std::string base64_decode(const std::string& text) {
    std::string out;
    std::uint32_t group = 0;
    int bits = 0;
    for (const char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else if (c == '=')
            break;
        else
            throw std::runtime_error("not base64");
        group = (group << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((group >> bits) & 0xFF);
        }
    }
    return out;
}

std::string inflate(const std::string& compressed, std::size_t size) {
    std::string out(size, '\0');
    uLongf length = static_cast<uLongf>(size);
    const int result = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                                  reinterpret_cast<const Bytef*>(compressed.data()),
                                  static_cast<uLong>(compressed.size()));
    if (result != Z_OK || length != size) throw std::runtime_error("bad zlib data");
    return out;
}

void KittyTerminal::run(const std::string& bytes) {
    std::size_t at = 0;
    while ((at = bytes.find("\x1b_G", at)) != std::string::npos) {
        const std::size_t end = bytes.find("\x1b\\", at);
        ASSERT_NE(end, std::string::npos) << "unterminated command";
        const std::string body = bytes.substr(at + 3, end - at - 3);
        const std::size_t semicolon = body.find(';');
        std::map<std::string, std::string> keys;
        std::size_t key_at = 0;
        const std::string control = body.substr(0, semicolon);
        while (key_at < control.size()) {
            std::size_t comma = control.find(',', key_at);
            if (comma == std::string::npos) comma = control.size();
            const std::string pair = control.substr(key_at, comma - key_at);
            keys[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
            key_at = comma + 1;
        }
        command(keys, semicolon == std::string::npos ? "" : body.substr(semicolon + 1));
        at = end + 2;
    }
}

void KittyTerminal::command(const std::map<std::string, std::string>& keys,
                            const std::string& data) {
    if (pending_keys_.empty()) pending_keys_ = keys;
    pending_ += data;
    if (keys.count("m") && keys.at("m") == "1") return;
    const auto all = pending_keys_;
    const std::string payload = pending_;
    pending_.clear();
    pending_keys_.clear();
    const auto number = [&](const char* key) {
        return all.count(key) ? std::stoi(all.at(key)) : 0;
    };
    EXPECT_EQ(all.at("i"), std::to_string(kitty_image_id));
    const std::string action = all.at("a");
    if (action == "d") {
        ++deletions;
        pixels.clear();
        return;
    }
    EXPECT_EQ(all.at("o"), "z");
    const int w = number("s"), h = number("v");
    if (action == "T") {
        EXPECT_EQ(all.at("f"), "24");
        width = w;
        height = h;
        placement = all;
        const std::string raw =
            inflate(base64_decode(payload), static_cast<std::size_t>(w * h * 3));
        pixels.assign(static_cast<std::size_t>(w * h), {});
        for (std::size_t p = 0; p < pixels.size(); ++p) {
            pixels[p] = {static_cast<std::uint8_t>(raw[p * 3]),
                         static_cast<std::uint8_t>(raw[p * 3 + 1]),
                         static_cast<std::uint8_t>(raw[p * 3 + 2])};
        }
        return;
    }
    ASSERT_EQ(action, "f");
    EXPECT_EQ(all.at("r"), "1") << "edits the image itself, adds no frame";
    EXPECT_EQ(all.at("f"), "32");
    EXPECT_EQ(all.count("m"), 0u) << "an edit is a single chunk";
    largest_edit_payload = std::max(largest_edit_payload, payload.size());
    const int x0 = number("x"), y0 = number("y");
    ASSERT_LE(x0 + w, width);
    ASSERT_LE(y0 + h, height);
    const std::string raw = inflate(base64_decode(payload), static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t p = static_cast<std::size_t>((y * w + x) * 4);
            const auto alpha = static_cast<std::uint8_t>(raw[p + 3]);
            ASSERT_TRUE(alpha == 0 || alpha == 255);
            if (alpha == 0) continue;
            pixels[static_cast<std::size_t>((y0 + y) * width + x0 + x)] = {
                static_cast<std::uint8_t>(raw[p]), static_cast<std::uint8_t>(raw[p + 1]),
                static_cast<std::uint8_t>(raw[p + 2])};
        }
    }
}

// The first pixel where the terminal's image differs from the screen, as text; empty if none.
std::string first_difference(const KittyTerminal& terminal, const GraphicsScreen& screen) {
    if (terminal.width != graphics_width || terminal.height != graphics_height) return "size";
    for (int y = 0; y < graphics_height; ++y) {
        for (int x = 0; x < graphics_width; ++x) {
            if (terminal.pixels[static_cast<std::size_t>(y * graphics_width + x)] !=
                vga_palette()[screen.at(x, y)]) {
                return "x " + std::to_string(x) + " y " + std::to_string(y);
            }
        }
    }
    return {};
}

TEST(KittyImage, WholePictureDecodesToTheScreenAndStandsOverItsCells) {
    auto screen = std::make_unique<GraphicsScreen>();
    std::mt19937 random(1);
    draw_random_lines(*screen, random, 749); // a full trail: far more than one chunk
    const std::string bytes = kitty_whole_picture(*screen, vga_palette(), Box{3, 1, 74, 23});
    KittyTerminal terminal;
    terminal.run(bytes);
    EXPECT_EQ(first_difference(terminal, *screen), "");
    EXPECT_EQ(terminal.deletions, 1) << "any earlier image goes first";
    EXPECT_NE(bytes.find("\x1b[2;4H\x1b_G"), std::string::npos) << "placed from the box's corner";
    EXPECT_EQ(terminal.placement.at("c"), "74");
    EXPECT_EQ(terminal.placement.at("r"), "23");
    EXPECT_EQ(terminal.placement.at("C"), "1") << "the cursor stays, so nothing scrolls";
    EXPECT_EQ(terminal.placement.at("q"), "2") << "no replies to be taken for keys";
}

TEST(KittyImage, EditsBringTheImageToEachNextScreenInSmallSingleChunks) {
    auto previous = std::make_unique<GraphicsScreen>();
    auto next = std::make_unique<GraphicsScreen>();
    KittyTerminal terminal;
    terminal.run(kitty_whole_picture(*previous, vga_palette(), Box{0, 0, 80, 25}));
    std::mt19937 random(2);
    // From one pixel to many lines at once, which a single chunk cannot hold.
    for (const int lines : {0, 1, 3, 40, 400}) {
        if (lines == 0) next->at(319, 199) = 40;
        draw_random_lines(*next, random, lines);
        const std::string bytes = kitty_changes(*previous, *next, vga_palette());
        terminal.run(bytes);
        EXPECT_EQ(first_difference(terminal, *next), "") << lines << " lines";
        EXPECT_LE(terminal.largest_edit_payload, kitty_chunk_limit);
        *previous = *next;
    }
    EXPECT_EQ(kitty_changes(*previous, *next, vga_palette()), "") << "nothing changed";
}

TEST(KittyImage, CellsKeepTheLookForTheCellShape) {
    EXPECT_EQ(kitty_cells(80, 24, 6, 13), (Box{5, 0, 69, 24})) << "6 x 13 cells: 414 x 312 pixels";
    EXPECT_EQ(kitty_cells(80, 25, 1, 2), (Box{6, 0, 67, 25}));
    EXPECT_EQ(kitty_cells(200, 30, 10, 20), (Box{60, 0, 80, 30})) << "a wide terminal";
    EXPECT_EQ(kitty_cells(20, 40, 10, 20), (Box{0, 16, 20, 8})) << "a tall one";
}

} // namespace
