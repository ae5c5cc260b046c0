/*
 * Turns the drawings of the 20 pictures into rows of code page 437 bytes and maps a dealt value to
 * its picture. The drawings count from 0 and the table from 1, so the fill shifts by one. It must
 * run before picture_rows is read.
 */
#include "pairdeal/picture_table.h"

#include "pairdeal/steps.h"

#include <array>
#include <string_view>

namespace pairdeal {

console::Table<std::string, 0, 160> picture_rows("picture_rows");

namespace {

// The row texts, '#' for the full block and '.' for the blank, as the pictures read.
constexpr std::array<std::array<std::string_view, 4>, 20> pictures{{
    {"#####", "#####", "#####", "#####"}, {".....", ".....", ".....", "....."},
    {"#####", ".....", "#####", "....."}, {".....", "#####", ".....", "#####"},
    {".#.#.", ".#.#.", ".#.#.", ".#.#."}, {"#.#.#", "#.#.#", "#.#.#", "#.#.#"},
    {".###.", "#####", "#####", ".###."}, {"#...#", ".....", ".....", "#...#"},
    {".####", "#.###", "###.#", "####."}, {"####.", "###.#", "#.###", ".####"},
    {"#####", "#...#", "#...#", "#####"}, {".....", ".###.", ".###.", "....."},
    {"##.##", "##.##", "##.##", "##.##"}, {"#####", ".....", ".....", "#####"},
    {"#####", "###.#", "#.###", "#####"}, {".....", "...#.", ".#...", "....."},
    {".....", "#####", "#####", "....."}, {"..#..", "..#..", "..#..", "..#.."},
    {".#.#.", "#.#.#", ".#.#.", "#.#.#"}, {"#.#.#", ".#.#.", "#.#.#", ".#.#."},
}};

constexpr char full_block = '\xDB';

std::string codes(std::string_view drawing) {
    std::string row(drawing);
    for (char& c : row)
        c = c == '#' ? full_block : ' ';
    return row;
}

} // namespace

void fill_picture_rows() {
    for (int entry = 1; entry <= 80; ++entry) {
        steps([entry] {
            // Entry 12 gives picture 11 / 4 = 2 and row 11 % 4 = 3: the bottom row of the third
            // drawing.
            const int picture = (entry - 1) / 4;
            const int row = (entry - 1) % 4;
            picture_rows[entry] = codes(pictures[picture][row]);
        });
    }
}

console::Int16 picture_of(console::Int16 value) {
    // 20 stays 20 and 21 becomes 1; a plain remainder would turn 20 and 40 into 0, which is no
    // picture.
    return value <= 20 ? value : value - 20;
}

} // namespace pairdeal
