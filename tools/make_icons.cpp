// Build-time tool: the programs' icons, drawn afresh at each size by their own painting:
// zarnline's a trail and the board's initial, pairDeal's a pair of its cards. Writes
// NAME-SIZE.png for each size given.
#include "tools/icon_image.h"
#include "tools/png_writer.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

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
    return write_icons(argv[1], "zarnline", tools::zarnline_icon, sizes) &&
                   write_icons(argv[1], "pairDeal", tools::pairdeal_icon, sizes)
               ? 0
               : 1;
}
