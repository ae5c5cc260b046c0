// What a terminal emulator shows, checked against what the program told it to show, for the
// end-to-end scripts of pixel drawing.
//   terminal_picture size
//       the terminal on standard input: "COLUMNS ROWS PIXEL_WIDTH PIXEL_HEIGHT", once it
//       answers its device attributes (an emulator just started can take seconds)
//   terminal_picture winsize
//       the terminal's size as it stands, in the same form, without asking it anything
//   terminal_picture compare TYPESCRIPT SCREENSHOT.ppm COLUMNS ROWS PIXEL_WIDTH PIXEL_HEIGHT
//       replays the kitty or sixel pictures in TYPESCRIPT and compares them pixel by pixel with
//       the screenshot (binary PPM), its first cell found within 64 pixels of the top left (a
//       terminal's border and padding on its defaults). Exit status 0 when at least 90 % of the
//       lit pixels and of the black ones match.
//   terminal_picture modes
//       the DEC private modes that a program may set and must give back, as the terminal on
//       standard input reports them (one "MODE VALUE" a line; none where it answers none)
//   terminal_picture solid SCREENSHOT.ppm
//       exit status 1 when blocks that should meet show thin seams: a run of one colour broken
//       for a pixel or two and taken up again, over and over (blocks that do not fill the cell)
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
    // Placed over so many cells, or at its own size in pixels where the placement names none.
    const auto& placement = terminal.placement;
    const int width = placement.count("c") ? std::stoi(placement.at("c")) * cw : terminal.width;
    const int height = placement.count("r") ? std::stoi(placement.at("r")) * ch : terminal.height;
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

Tally compare(Image& expected, Image& shot, int left, int top) {
    Tally tally;
    for (int y = 0; y < std::min(expected.height, shot.height - top); ++y) {
        for (int x = 0; x < std::min(expected.width, shot.width - left); ++x) {
            const auto& want = expected.at(x, y);
            if (!want) continue;
            bool same = false;
            for (int dy = -1; dy <= 1 && !same; ++dy) {
                for (int dx = -1; dx <= 1 && !same; ++dx) {
                    const int sx = left + x + dx, sy = top + y + dy;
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

// Where the terminal's first cell lies in a screenshot of the whole screen: the offset, within
// the reach of a border and padding, at which most of a sample of the drawn pixels match.
std::pair<int, int> first_cell(Image& expected, Image& shot) {
    constexpr int reach = 64, step = 5;
    long best = -1;
    std::pair<int, int> found{0, 0};
    for (int top = 0; top <= reach; ++top) {
        for (int left = 0; left <= reach; ++left) {
            long matches = 0;
            for (int y = 0; y < std::min(expected.height, shot.height - top); y += step) {
                for (int x = 0; x < std::min(expected.width, shot.width - left); x += step) {
                    const auto& want = expected.at(x, y);
                    matches += want && close(*want, *shot.at(left + x, top + y));
                }
            }
            if (matches > best) {
                best = matches;
                found = {left, top};
            }
        }
    }
    return found;
}

// The modes a full-screen program changes (cursor keys, autowrap, cursor shown and blinking,
// alternate screens, keypad, mouse reports, focus reports, bracketed paste, synchronized
// output), asked one by one; a device attributes request after them ends the answers, since
// every terminal that answers any of them answers that.
constexpr int asked_modes[] = {1,    6,    7,    12,   25,   47,   66,   1000,
                               1002, 1003, 1004, 1006, 1047, 1049, 2004, 2026};

std::string ask(const std::string& question, char last, int wait_ms);

std::string mode_report() {
    std::string question;
    for (const int mode : asked_modes)
        question += "\x1b[?" + std::to_string(mode) + "$p";
    const std::string reply = ask(question + "\x1b[c", 'c', 3000);
    std::string report;
    for (std::size_t at = reply.find("\x1b[?"); at != std::string::npos;
         at = reply.find("\x1b[?", at + 1)) {
        const std::size_t end = reply.find("$y", at);
        if (end == std::string::npos) break;
        std::string answer = reply.substr(at + 3, end - at - 3);
        std::replace(answer.begin(), answer.end(), ';', ' ');
        report += answer + '\n';
    }
    return report;
}

std::uint32_t packed(Rgb colour) {
    return static_cast<std::uint32_t>(colour.red << 16 | colour.green << 8 | colour.blue);
}

// How many seams a screenshot shows: places where a run of one colour at least `run` pixels
// long breaks for one to `gap` pixels and goes on for `run` more, along rows or columns, where
// both the run's colour and the break's fill large areas: the blocks and the background that
// shows between them where they do not fill their cells. A glyph's strokes are thin lines of a
// colour that fills little, and count for nothing.
long seams(Image& shot, bool along_rows, int run, int gap) {
    const int lines = along_rows ? shot.height : shot.width;
    const int length = along_rows ? shot.width : shot.height;
    const auto pixel = [&](int line, int i) -> Rgb {
        return along_rows ? *shot.at(i, line) : *shot.at(line, i);
    };
    const auto same = [](Rgb a, Rgb b) { return packed(a) == packed(b); };
    std::map<std::uint32_t, long> area;
    for (const auto& colour : shot.pixels)
        ++area[packed(*colour)];
    const long large = static_cast<long>(shot.pixels.size()) / 100;
    const auto fills = [&](Rgb colour) { return area[packed(colour)] >= large; };
    long found = 0;
    for (int line = 0; line < lines; ++line) {
        int i = 0;
        while (i < length) {
            int end = i;
            while (end < length && same(pixel(line, end), pixel(line, i)))
                ++end;
            if (end - i >= run && end < length && fills(pixel(line, i)) &&
                fills(pixel(line, end))) {
                for (int width = 1; width <= gap && end + width < length; ++width) {
                    int again = end + width;
                    while (again < length && same(pixel(line, again), pixel(line, i)))
                        ++again;
                    if (again - (end + width) >= run) {
                        ++found;
                        break;
                    }
                }
            }
            i = end;
        }
    }
    return found;
}

// Whether the terminal answers its device attributes within a few seconds.
bool answers() {
    return ask("\x1b[c", 'c', 5000).find('c') != std::string::npos;
}

// What the terminal on standard input answers to `question`, up to the byte `last` or until it
// has been quiet for `wait_ms`.
std::string ask(const std::string& question, char last, int wait_ms) {
    termios before{};
    if (tcgetattr(0, &before) != 0) return "";
    termios raw = before;
    cfmakeraw(&raw);
    tcsetattr(0, TCSANOW, &raw);
    // A terminal's fd 0 is open for writing too.
    const bool written =
        write(0, question.data(), question.size()) == static_cast<ssize_t>(question.size());
    std::string reply;
    pollfd ready{0, POLLIN, 0};
    while (written && reply.find(last) == std::string::npos && poll(&ready, 1, wait_ms) == 1) {
        char bytes[256];
        const ssize_t count = read(0, bytes, sizeof bytes);
        if (count <= 0) break;
        reply.append(bytes, static_cast<std::size_t>(count));
    }
    tcsetattr(0, TCSANOW, &before);
    return reply;
}

} // namespace

int main(int argc, char** argv) {
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "modes") {
        std::cout << mode_report();
        return 0;
    }
    if (verb == "solid" && argc == 3) {
        try {
            Image shot = read_ppm(argv[2]);
            // Seams run between rows of cells (at least 8 pixels tall) and between columns (at
            // least 5 wide); a glyph's own strokes rarely leave runs that long on both sides.
            const long across = seams(shot, false, 8, 3), along = seams(shot, true, 5, 2);
            std::cout << across << " seams between rows, " << along << " between columns\n";
            return across + along > 50 ? 1 : 0;
        } catch (const std::exception& error) {
            std::cerr << "terminal_picture: " << error.what() << '\n';
            return 2;
        }
    }
    if (verb == "size" || verb == "winsize") {
        if (verb == "size" && !answers()) return 1;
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
        std::cerr << "usage: terminal_picture size | winsize | modes | solid SHOT.ppm | whole "
                     "TYPESCRIPT | compare TYPESCRIPT SHOT.ppm COLUMNS ROWS PIXEL_WIDTH "
                     "PIXEL_HEIGHT\n";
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
        const auto [left, top] = first_cell(expected, shot);
        const Tally t = compare(expected, shot, left, top);
        std::cout << "first cell at " << left << ',' << top << ": " << t.lit_same << " of " << t.lit
                  << " lit pixels and " << t.black_same << " of " << t.black
                  << " black ones match\n";
        const bool good =
            t.lit >= 1000 && t.lit_same * 10 >= t.lit * 9 && t.black_same * 10 >= t.black * 9;
        return good ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "terminal_picture: " << error.what() << '\n';
        return 1;
    }
}
