/*
 * Fills the picture table without dealing or drawing a board, then checks its used and empty
 * entries, three pictures in full and the step from a card value to its picture number.
 */
#include "tests/pairdeal/pairdeal_fixture.h"

namespace {

using namespace pairdeal_test;

TEST(PictureTable, HoldsTheTwentyPicturesAndNothingElse) {
    console::HeadlessHost host;
    run_program(host, [] { pairdeal::fill_picture_rows(); });
    auto drawing = [](int entry) {
        std::string row = pairdeal::picture_rows[entry];
        // Turns blocks into '#' and blanks into '.', with '?' for anything else, so a stray byte
        // shows up in the spot checks. Without the cast, a signed char would never equal block.
        for (char& c : row)
            c = static_cast<std::uint8_t>(c) == block ? '#' : c == ' ' ? '.' : '?';
        return row;
    };
    EXPECT_EQ(pairdeal::picture_rows[0], "");
    for (int entry = 81; entry <= 160; ++entry)
        EXPECT_EQ(pairdeal::picture_rows[entry], "");
    // Four entries per picture: picture 9 starts at 4 × 9 - 3 = 33 and picture 20 ends at 80.
    for (int entry = 1; entry <= 80; ++entry)
        EXPECT_EQ(drawing(entry).size(), 5u);
    // Spot checks: picture 9 and its upside-down form 10, and picture 20.
    EXPECT_EQ(drawing(33) + drawing(34) + drawing(35) + drawing(36), ".####"
                                                                     "#.###"
                                                                     "###.#"
                                                                     "####.");
    EXPECT_EQ(drawing(37) + drawing(38) + drawing(39) + drawing(40), "####."
                                                                     "###.#"
                                                                     "#.###"
                                                                     ".####");
    EXPECT_EQ(drawing(77) + drawing(78) + drawing(79) + drawing(80), "#.#.#"
                                                                     ".#.#."
                                                                     "#.#.#"
                                                                     ".#.#.");

    struct Case {
        int value, picture;
    };
    // Both ends of each half are tried: 1 and 21 share picture 1, 20 and 40 share picture 20.
    for (const Case c : {Case{1, 1}, Case{20, 20}, Case{21, 1}, Case{40, 20}, Case{33, 13}})
        EXPECT_EQ(pairdeal::picture_of(c.value).value(), c.picture) << c.value;
}

} // namespace
