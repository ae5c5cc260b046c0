// What a terminal emulator shows, checked against what the program told it to show, for the
// end-to-end scripts of pixel drawing.
//   terminal_picture size
//       the terminal on standard input: "COLUMNS ROWS PIXEL_WIDTH PIXEL_HEIGHT", once it
//       answers its device attributes (an emulator just started can take seconds)
//   terminal_picture compare TYPESCRIPT SCREENSHOT.ppm COLUMNS ROWS PIXEL_WIDTH PIXEL_HEIGHT
//       replays the kitty or sixel pictures in TYPESCRIPT and compares the screenshot of the
//       terminal's cells (binary PPM, top left at the first cell) pixel by pixel. Exit status 0
//       when at least 90 % of the lit pixels and of the black ones match.
//   terminal_picture whole TYPESCRIPT
//       exit status 0 when TYPESCRIPT does not end inside a picture: a program stopped in
//       the middle of writing one leaves the terminal nothing whole to show for it yet
#include "tests/support/picture_replay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using console::Rgb;

struct Image {
    int width = 0, height = 0;
    std::vector<std::optional<Rgb>> pixels; // none: the program drew nothing there
    std::optional<Rgb>& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

std::string read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

Image read_ppm(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width, height, maximum;
    in >> magic >> width >> height >> maximum;
    in.get();
    test_support::check(magic == "P6" && maximum == 255, "not a binary 8-bit PPM");
    Image image{width, height, std::vector<std::optional<Rgb>>(width * height)};
    for (auto& pixel : image.pixels) {
        char rgb[3];
        in.read(rgb, 3);
        pixel = Rgb{static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                    static_cast<std::uint8_t>(rgb[2])};
    }
    return image;
}

Image sixel_picture(const std::string& bytes, int columns, int rows, int cw, int ch) {
    test_support::SixelTerminal terminal(columns, rows, cw, ch);
    terminal.run(bytes, false);
    Image image{terminal.width, terminal.height,
                std::vector<std::optional<Rgb>>(terminal.width * terminal.height)};
    for (int y = 0; y < terminal.height; ++y) {
        for (int x = 0; x < terminal.width; ++x) {
            const int index = terminal.at(x, y);
            if (index < 0) continue;
            const Rgb percent = terminal.registers[static_cast<std::size_t>(index)];
            const auto level = [](int p) {
                return static_cast<std::uint8_t>((p * 255 + 50) / 100);
            };
            image.at(x, y) = Rgb{level(percent.red), level(percent.green), level(percent.blue)};
        }
    }
    return image;
}

Image kitty_picture(const std::string& bytes, int columns, int rows, int cw, int ch) {
    test_support::KittyTerminal terminal;
    terminal.run(bytes);
    test_support::check(terminal.width > 0, "no image left standing");
    Image image{columns * cw, rows * ch, std::vector<std::optional<Rgb>>(columns * rows * cw * ch)};
    const int left = (terminal.place_column - 1) * cw, top = (terminal.place_row - 1) * ch;
    const int width = std::stoi(terminal.placement.at("c")) * cw;
    const int height = std::stoi(terminal.placement.at("r")) * ch;
    for (int y = top; y < std::min(top + height, image.height); ++y) {
        for (int x = left; x < std::min(left + width, image.width); ++x) {
            image.at(x, y) = terminal.pixels[static_cast<std::size_t>(
                (y - top) * terminal.height / height * terminal.width +
                (x - left) * terminal.width / width)];
        }
    }
    return image;
}

bool close(Rgb a, Rgb b) {
    return std::abs(a.red - b.red) <= 64 && std::abs(a.green - b.green) <= 64 &&
           std::abs(a.blue - b.blue) <= 64;
}

// Pixels the program drew, lit and black, and how many of each the screenshot shows within a
// tolerance, allowing a pixel's neighbours for the emulator's scaling.
struct Tally {
    long lit = 0, lit_same = 0, black = 0, black_same = 0;
};

Tally compare(Image& expected, Image& shot) {
    Tally tally;
    for (int y = 0; y < std::min(expected.height, shot.height); ++y) {
        for (int x = 0; x < std::min(expected.width, shot.width); ++x) {
            const auto& want = expected.at(x, y);
            if (!want) continue;
            bool same = false;
            for (int dy = -1; dy <= 1 && !same; ++dy) {
                for (int dx = -1; dx <= 1 && !same; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) continue;
                    same = close(*want, *shot.at(sx, sy));
                }
            }
            const bool lit = want->red + want->green + want->blue > 0;
            (lit ? tally.lit : tally.black) += 1;
            (lit ? tally.lit_same : tally.black_same) += same;
        }
    }
    return tally;
}

// Whether the terminal answers its device attributes within a few seconds.
bool answers() {
    termios before{};
    if (tcgetattr(0, &before) != 0) return false;
    termios raw = before;
    cfmakeraw(&raw);
    tcsetattr(0, TCSANOW, &raw);
    const bool written = write(0, "\x1b[c", 3) == 3; // a terminal's fd 0 is open for writing too
    std::string reply;
    pollfd ready{0, POLLIN, 0};
    while (written && reply.find('c') == std::string::npos && poll(&ready, 1, 5000) == 1) {
        char bytes[64];
        const ssize_t count = read(0, bytes, sizeof bytes);
        if (count <= 0) break;
        reply.append(bytes, static_cast<std::size_t>(count));
    }
    tcsetattr(0, TCSANOW, &before);
    return reply.find('c') != std::string::npos;
}

} // namespace

int main(int argc, char** argv) {
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "size") {
        if (!answers()) return 1;
        winsize size{};
        if (ioctl(0, TIOCGWINSZ, &size) != 0) return 1;
        std::cout << size.ws_col << ' ' << size.ws_row << ' ' << size.ws_xpixel << ' '
                  << size.ws_ypixel << '\n';
        return 0;
    }
    if (verb == "whole" && argc == 3) {
        const std::string bytes = read_file(argv[2]);
        // Sixels come in a DCS string, kitty's pictures in an APC one; both end with ST.
        const std::size_t opened = std::max(bytes.rfind("\x1bP") + 1, bytes.rfind("\x1b_") + 1);
        return opened == 0 || bytes.find("\x1b\\", opened) != std::string::npos ? 0 : 1;
    }
    if (verb != "compare" || argc != 8) {
        std::cerr << "usage: terminal_picture size | whole TYPESCRIPT | compare TYPESCRIPT "
                     "SHOT.ppm COLUMNS ROWS PIXEL_WIDTH PIXEL_HEIGHT\n";
        return 2;
    }
    try {
        const std::string bytes = read_file(argv[2]);
        Image shot = read_ppm(argv[3]);
        const int columns = std::atoi(argv[4]), rows = std::atoi(argv[5]);
        const int cw = std::atoi(argv[6]) / columns, ch = std::atoi(argv[7]) / rows;
        Image expected = bytes.find("\x1b_Ga=T") != std::string::npos
                             ? kitty_picture(bytes, columns, rows, cw, ch)
                             : sixel_picture(bytes, columns, rows, cw, ch);
        const Tally t = compare(expected, shot);
        std::cout << t.lit_same << " of " << t.lit << " lit pixels and " << t.black_same << " of "
                  << t.black << " black ones match\n";
        const bool good =
            t.lit >= 1000 && t.lit_same * 10 >= t.lit * 9 && t.black_same * 10 >= t.black * 9;
        return good ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "terminal_picture: " << error.what() << '\n';
        return 1;
    }
}
