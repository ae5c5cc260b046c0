// Build-time tool: the programs' icons, drawn by their own painting: zarnline's a trail and
// the board's initial drawn afresh at each size, pairDeal's a corner of a board it dealt on the
// headless host. Writes NAME-SIZE.png for
// each size given. Runs pairDeal whole, so it leaves a pairDeal.dat in the working directory.
#include "console/console.h"
#include "console/hosts/headless/headless_host.h"
#include "console/model/glyph_painting.h"
#include "console/model/vga_palette.h"
#include "pairdeal/deal.h"
#include "tools/icon_image.h"
#include "tools/png_writer.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Four cards across and two down with their numbers, a blank cell around: text cells from
// row 1, column 4.
constexpr int corner_rows = 11;
constexpr int corner_columns = 25;
constexpr int corner_first_column = 4;

tools::Image from_palette(const std::uint8_t* indices, int width, int height, int stride) {
    tools::Image image{width, height, {}};
    image.rgba.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const console::Rgb colour = console::vga_palette()[indices[y * stride + x]];
            image.rgba.insert(image.rgba.end(), {colour.red, colour.green, colour.blue, 255});
        }
    }
    return image;
}

tools::Image pairdeal_corner() {
    console::HeadlessHost host;
    console::run(host, pairdeal::pairdeal_main, host.services());
    std::vector<std::uint8_t> picture(console::text_picture_width * console::text_picture_height);
    console::paint_text_screen(console::screen().text, picture);
    const int left = (corner_first_column - 1) * console::glyph_size;
    return from_palette(&picture[left], corner_columns * console::glyph_size,
                        corner_rows * console::glyph_size, console::text_picture_width);
}

bool write_icons(const std::string& directory, const std::string& name,
                 const std::function<tools::Image(int)>& icon_of_size,
                 const std::vector<int>& sizes) {
    for (const int size : sizes) {
        const tools::Image icon = icon_of_size(size);
        const std::string path = directory + "/" + name + "-" + std::to_string(size) + ".png";
        std::ofstream out(path, std::ios::binary);
        out << tools::encode_png(icon.width, icon.height, icon.rgba);
        if (!out.flush()) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_DIRECTORY SIZE...\n");
        return 2;
    }
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::stoi(argv[i]));
    // The board's cells twice as tall as wide, as a terminal shows them.
    const double board_aspect = static_cast<double>(corner_columns) / (corner_rows * 2);
    const tools::Image corner = pairdeal_corner();
    const auto board_icon = [&](int size) {
        return tools::fit_in_square(corner, board_aspect, size);
    };
    return write_icons(argv[1], "zarnline", tools::zarnline_icon, sizes) &&
                   write_icons(argv[1], "pairDeal", board_icon, sizes)
               ? 0
               : 1;
}
