/*
 * Rebuilds pictures from the bytes of two graphics protocols, so that tests can check pixels
 * instead of escape sequences. The kitty side gathers the chunks of a command, decodes base64,
 * then zlib, and either replaces its picture or patches part of it, so a whole picture has to come
 * before its edits. The sixel side paints register numbers straight into a screen-sized buffer and
 * keeps the registers' colours apart. Both follow cursor moves to learn where an image goes, and
 * both keep their state from one `run` to the next.
 */
#pragma once

#include "console/hosts/pixel/kitty_image.h"
#include "console/model/vga_palette.h"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

// Terminals that draw pixels, for tests: each replays the bytes a presenter wrote and keeps the
// pixels the real terminal would show. A byte stream they cannot take throws, with the reason.
namespace test_support {

// Each character adds six bits to `group`, and a byte is taken out once eight are waiting. In
// "TWFu", T (19) and W (22) make 1238 in twelve bits; shifted right by four that is 77, 'M', and
// four bits wait for the next character. Reading stops at the first '=', and bits left over are
// dropped, so missing padding is accepted.
inline std::string base64_decode(const std::string& text) {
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

// `size` must be the exact unpacked size: zlib reports an error when the data needs more room, and
// the length comparison catches data that is shorter. This is how a picture whose bytes do not
// match its stated dimensions is found out.
inline std::string inflate(const std::string& compressed, std::size_t size) {
    std::string out(size, '\0');
    uLongf length = static_cast<uLongf>(size);
    const int result = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                                  reinterpret_cast<const Bytef*>(compressed.data()),
                                  static_cast<uLong>(compressed.size()));
    if (result != Z_OK || length != size) throw std::runtime_error("bad zlib data");
    return out;
}

inline void check(bool condition, const std::string& what) {
    if (!condition) throw std::runtime_error(what);
}

// What a kitty terminal holds for one image: its pixels and the keys of its placement.
struct KittyTerminal {
    // Both are 0 before the first picture and after a deletion, so an edit that covers any pixels
    // then fails its bounds check.
    int width = 0, height = 0;
    std::vector<console::Rgb> pixels;
    std::map<std::string, std::string> placement;
    int place_row = 0, place_column = 0; // the cursor where the image was placed, from 1
    // Counted in base64 characters, before decoding.
    std::size_t largest_edit_payload = 0;
    int deletions = 0;

    // Takes every graphics command in `bytes`; CUP moves set where the next image goes.
    void run(const std::string& bytes) {
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            if (bytes.compare(at, 3, "\x1b_G") == 0) {
                const std::size_t end = bytes.find("\x1b\\", at);
                check(end != std::string::npos, "unterminated command");
                command(bytes.substr(at + 3, end - at - 3));
                // `end` is the ESC of the terminator, so this is its backslash, and the loop's own
                // step moves past it.
                at = end + 1;
            } else if (bytes.compare(at, 2, "\x1b[") == 0) {
                std::size_t end = at + 2;
                // Parameter and intermediate bytes lie in 0x20 to 0x3F; the first byte outside
                // that range ends the sequence and names it. Sequences other than H are passed
                // over.
                while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] < 0x40)
                    ++end;
                if (end < bytes.size() && bytes[end] == 'H') {
                    const std::string body = bytes.substr(at + 2, end - at - 2);
                    // `stoi` stops at the semicolon, so "12;5" gives row 12, and the text after
                    // the semicolon gives column 5.
                    row_ = body.empty() ? 1 : std::stoi(body);
                    column_ = body.find(';') == std::string::npos
                                  ? 1
                                  : std::stoi(body.substr(body.find(';') + 1));
                }
                at = end;
            }
        }
    }

  private:
    void command(const std::string& body) {
        const std::size_t semicolon = body.find(';');
        const std::string control = body.substr(0, semicolon);
        std::map<std::string, std::string> keys;
        for (std::size_t key_at = 0; key_at < control.size();) {
            std::size_t comma = control.find(',', key_at);
            if (comma == std::string::npos) comma = control.size();
            const std::string pair = control.substr(key_at, comma - key_at);
            keys[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
            key_at = comma + 1;
        }
        // The first chunk's keys describe the whole transmission. Later chunks add their payload,
        // and of their keys just `m` is looked at.
        if (pending_keys_.empty()) pending_keys_ = keys;
        if (semicolon != std::string::npos) pending_ += body.substr(semicolon + 1);
        // `m=1` promises another chunk. A missing `m` or any other value completes the command.
        // The payload is joined before decoding because the chunks form one base64 text.
        if (keys.count("m") && keys.at("m") == "1") return;
        const auto all = pending_keys_;
        const std::string payload = pending_;
        // Emptied before `apply`, so the next command starts afresh even if this one throws.
        pending_.clear();
        pending_keys_.clear();
        apply(all, payload);
    }

    void apply(const std::map<std::string, std::string>& all, const std::string& payload) {
        const auto number = [&](const char* key) {
            return all.count(key) ? std::stoi(all.at(key)) : 0;
        };
        // The protocol's default action is "t", sending without showing; here it ends in the
        // unknown action check below.
        const std::string action = all.count("a") ? all.at("a") : "t";
        if (action == "q") return; // a question, answered elsewhere
        // Another image: the program's question whether edits are applied.
        if (all.count("i") && all.at("i") != std::to_string(console::kitty_image_id)) return;
        if (action == "d") {
            // A delete empties the picture whatever else its keys select. `placement` and the
            // recorded position keep their last values.
            ++deletions;
            pixels.clear();
            width = height = 0;
            return;
        }
        check(all.count("o") && all.at("o") == "z", "not compressed");
        const int w = number("s"), h = number("v");
        if (action == "T") {
            check(all.at("f") == "24", "whole picture not RGB");
            width = w;
            height = h;
            placement = all;
            // The position is read when the last chunk is in, from the latest cursor move.
            place_row = row_;
            place_column = column_;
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
        check(action == "f", "unknown action " + action);
        // Frame 1 is the image's own first frame. If the key is missing, `at` throws by itself, so
        // the replay stops in that case too.
        check(all.at("r") == "1", "an edit must change the image itself, not add a frame");
        check(all.at("f") == "32", "edit not RGBA");
        // The keys come from the first chunk, so an edit split in two shows its `m=1` here. Even a
        // lone `m=0` is refused.
        check(all.count("m") == 0, "an edit must be a single chunk");
        largest_edit_payload = std::max(largest_edit_payload, payload.size());
        const int x0 = number("x"), y0 = number("y");
        check(x0 + w <= width && y0 + h <= height, "edit outside the image");
        const std::string raw =
            inflate(base64_decode(payload), static_cast<std::size_t>(w * h * 4));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Four bytes a pixel, by the edit's own width: with w = 10, pixel (3, 2) starts at
                // byte 92 and its alpha is byte 95.
                const std::size_t p = static_cast<std::size_t>((y * w + x) * 4);
                const auto alpha = static_cast<std::uint8_t>(raw[p + 3]);
                check(alpha == 0 || alpha == 255, "partly transparent pixel");
                // Alpha 0 keeps the pixel already there, which lets a rectangular edit change
                // scattered pixels. With 255 as the one other value, no blending is needed.
                if (alpha == 0) continue;
                // The target uses the image's width, not the edit's: at x0 = 8, y0 = 16 in a 640
                // wide image, pixel (3, 2) goes to 18 * 640 + 11 = 11531.
                pixels[static_cast<std::size_t>((y0 + y) * width + x0 + x)] = {
                    static_cast<std::uint8_t>(raw[p]), static_cast<std::uint8_t>(raw[p + 1]),
                    static_cast<std::uint8_t>(raw[p + 2])};
            }
        }
    }

    std::string pending_; // chunks of a transmission with m=1
    // Not empty means that a transmission is under way.
    std::map<std::string, std::string> pending_keys_;
    int row_ = 1, column_ = 1;
};

// Leaves `at` on the first character that is not a digit. Without digits, or past the end, it
// returns 0 and does not move, so callers can step over a separator without checking that one was
// there.
inline int read_number(const std::string& text, std::size_t& at) {
    int value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        value = value * 10 + (text[at++] - '0');
    return value;
}

// A sixel terminal's pixels: which colour register each shows (-1: never painted), and the
// colours it was told for the registers.
struct SixelTerminal {
    int width, height, cell_width, cell_height;
    std::vector<int> pixels;
    // Levels are kept as the stream writes them. Sixel RGB levels are percentages, 0 to 100, so
    // they need scaling before a comparison with 8-bit colours.
    std::vector<console::Rgb> registers = std::vector<console::Rgb>(256);
    int images = 0;
    // The largest y painted so far, counted from 0 at the top; -1 while nothing is painted.
    int lowest_painted = -1;

    // `pixels` is sized from the members `width` and `height`, so these must stay declared before
    // it: members are initialised in declaration order.
    SixelTerminal(int columns, int rows, int cell_width_, int cell_height_)
        : width(columns * cell_width_), height(rows * cell_height_), cell_width(cell_width_),
          cell_height(cell_height_), pixels(static_cast<std::size_t>(width * height), -1) {}

    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }

    // `strict`: the bytes may hold nothing but cursor moves and images.
    void run(const std::string& bytes, bool strict = true) {
        for (std::size_t at = 0; at < bytes.size();) {
            if (bytes.compare(at, 2, "\x1b[") == 0) {
                std::size_t end = at + 2;
                while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] < 0x40)
                    ++end;
                const std::string body = bytes.substr(at + 2, end - at - 2);
                if (end < bytes.size() && bytes[end] == 'H') {
                    // A parameter left out, or 0, is 1.
                    std::size_t p = 0;
                    row_ = std::max(read_number(body, p), 1);
                    ++p;
                    // For "7" alone, `p` is now past the end and the number read is 0, which
                    // becomes column 1.
                    column_ = std::max(read_number(body, p), 1);
                } else {
                    check(!strict, "not a cursor move at " + std::to_string(at));
                }
                at = end + 1;
                continue;
            }
            // Must be tested before the plain ESC P below, which it also matches and whose header
            // check it would fail. It is accepted even when `strict` is set.
            if (bytes.compare(at, 3, "\x1bP+") == 0) {
                // A question for the terminal's capabilities (XTGETTCAP), not a picture.
                const std::size_t end = bytes.find("\x1b\\", at);
                at = end == std::string::npos ? bytes.size() : end + 2;
                continue;
            }
            if (bytes.compare(at, 2, "\x1bP") == 0) {
                // These nine bytes end with the quote that opens the raster attributes, so the
                // body passed to `image` starts at their first number.
                check(bytes.compare(at, 9, "\x1bP0;1;0q\"") == 0,
                      "not a sixel image on a transparent ground with square pixels");
                const std::size_t end = bytes.find("\x1b\\", at);
                check(end != std::string::npos, "unterminated image");
                // Cells count from 1 and pixels from 0: column 3 with cells 8 wide puts the left
                // edge at 16.
                image(bytes.substr(at + 9, end - at - 9), (column_ - 1) * cell_width,
                      (row_ - 1) * cell_height);
                at = end + 2;
                continue;
            }
            check(!strict, "unexpected byte at " + std::to_string(at));
            ++at;
        }
    }

  private:
    void image(const std::string& body, int left, int top) {
        ++images;
        std::size_t at = 0;
        check(read_number(body, at) == 1, "pixel aspect");
        ++at;
        check(read_number(body, at) == 1, "pixel aspect");
        ++at;
        const int image_width = read_number(body, at);
        ++at;
        // The stated height is read just to get past it; what is painted is checked against the
        // screen instead.
        read_number(body, at);
        int x = 0, y = 0, colour = 0;
        const auto paint = [&](char sixel, int count) {
            for (int i = 0; i < count; ++i, ++x) {
                check(x < image_width, "wider than its raster");
                for (int bit = 0; bit < 6; ++bit) {
                    // A sixel is six pixels in a column, the lowest bit on top: '~' is 63 and sets
                    // all six, '@' is 1 and sets the top one. A clear bit leaves the pixel as it
                    // was, so colours can be laid over one another.
                    if (!(((sixel - '?') >> bit) & 1)) continue;
                    const int px = left + x, py = top + y + bit;
                    // Checked for set bits alone, so the last band may reach below the screen.
                    // With a height of 400, the band at 396 may paint its upper four rows.
                    check(py < height, "past the bottom: the screen would scroll");
                    check(px < width, "past the right edge");
                    pixels[static_cast<std::size_t>(py * width + px)] = colour;
                    lowest_painted = std::max(lowest_painted, py);
                }
            }
        };
        while (at < body.size()) {
            const char c = body[at++];
            if (c == '#') {
                colour = read_number(body, at);
                // "#5" selects register 5, while "#5;2;100;0;0" also defines it; either way the
                // sixels that follow use it.
                if (at < body.size() && body[at] == ';') {
                    ++at;
                    check(read_number(body, at) == 2, "colours not RGB");
                    std::array<int, 3> level{};
                    for (int& l : level) {
                        ++at;
                        l = read_number(body, at);
                    }
                    registers[static_cast<std::size_t>(colour)] = {
                        static_cast<std::uint8_t>(level[0]), static_cast<std::uint8_t>(level[1]),
                        static_cast<std::uint8_t>(level[2])};
                }
            } else if (c == '!') {
                const int count = read_number(body, at);
                // "!14~" paints fourteen columns, and `at` moves past the repeated character so
                // that it is not painted again.
                paint(body[at++], count);
            } else if (c == '$') {
                // Back to the left edge of the same band, where another colour can fill in pixels.
                x = 0;
            } else if (c == '-') {
                x = 0;
                y += 6;
            } else {
                check(c >= '?' && c <= '~', "not a sixel: " + std::to_string(int(c)));
                paint(c, 1);
            }
        }
    }

    // Counted from 1. Painting an image does not move the cursor, so a second image without a move
    // in between starts at the same place.
    int row_ = 1, column_ = 1;
};

} // namespace test_support
