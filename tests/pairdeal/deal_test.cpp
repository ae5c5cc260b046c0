/*
 * Checks how the cards are dealt, what is written to pairDeal.dat and how the title screen lists
 * the deal. Each test scripts the random fractions so that chosen values are drawn, runs the whole
 * game and then looks at the deal, the file or the title screen kept by the host.
 */
#include "tests/pairdeal/pairdeal_fixture.h"

namespace {

using namespace pairdeal_test;

// Position 1 takes the first 5; position 2 draws 5, 5 and then 9; position 3 gets 1. The script
// ends there, so the rest is only checked to complete the values 1 to 40.
TEST_F(PairDeal, ARepeatedValueIsDrawnAgain) {
    WatchingHost host;
    host.script_fractions(fractions_for({5, 5, 5, 9, 1}));
    EXPECT_EQ(run(host), 0);
    const std::vector<int> values = dealt();
    EXPECT_EQ(values[0], 5);
    EXPECT_EQ(values[1], 9);
    EXPECT_EQ(values[2], 1) << "positions 1 and 2 took four draws";
    std::vector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(40);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(sorted, all);
    EXPECT_EQ(file_bytes("pairDeal.dat"), layout_for(values));
}

TEST_F(PairDeal, ARedrawComparesAgainFromPositionOne) {
    // A comparison that went on from the match at position 2 would miss the 3 at position 1 and
    // deal it twice.
    WatchingHost host;
    // Position 3 draws 8 (like position 2), then 3 (like position 1, behind the match), then 6.
    host.script_fractions(fractions_for({3, 8, 8, 3, 6, 1}));
    EXPECT_EQ(run(host), 0);
    const std::vector<int> values = dealt();
    EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + 4), (std::vector<int>{3, 8, 6, 1}));
}

TEST_F(PairDeal, TheLayoutFileHoldsFortyLinesIn231Bytes) {
    // Longer than the layout, so old bytes would remain at the end if the program did not replace
    // the file's contents.
    std::ofstream(directory_ / "pairDeal.dat") << std::string(1000, 'x');
    WatchingHost host;
    const std::vector<int> order = deal_order({7, 23});
    host.script_fractions(fractions_for(order));
    EXPECT_EQ(run(host), 0);
    const std::string bytes = file_bytes("pairDeal.dat");
    // A line is a space, the number, a space, CR and LF: 9 one-digit lines of 5 bytes and 31
    // two-digit lines of 6 make 45 + 186 = 231.
    EXPECT_EQ(bytes.size(), 231u);
    EXPECT_EQ(bytes.substr(0, 11), "\x20\x37\x20\x0D\x0A\x20\x32\x33\x20\x0D\x0A");
    EXPECT_EQ(bytes.substr(bytes.size() - 6), " 40 \r\n");
    EXPECT_EQ(bytes, layout_for(order));
}

// In row 7, six one-digit numbers take 3 columns each and fifteen two-digit ones 4, together 78.
// The next, 31, would need columns 79 to 82 and so starts row 8.
TEST_F(PairDeal, TheTitleScreenShowsTitleRulesAndTheList) {
    WatchingHost host;
    host.script_fractions(fractions_for(scattered_order()));
    EXPECT_EQ(run(host), 0);
    const TextScreen& title = host.title_screen;
    // Row 7 takes whole numbers up to column 80, the rest goes on to row 8.
    EXPECT_EQ(picture(title, 5, 9), R"(
            pairDeal 93.0722     Zarn Board games corner: shuffled fair
────────────────────────────────────────────────────────────────────────────────
 7  14  21  28  35  1  8  15  22  29  36  2  9  16  23  30  37  3  10  17  24
 31  38  4  11  18  25  32  39  5  12  19  26  33  40  6  13  20  27  34
────────────────────────────────────────────────────────────────────────────────
)");
    // One line break opens the picture and one ends each of the four blank rows.
    EXPECT_EQ(picture(title, 1, 4), "\n\n\n\n\n");
    EXPECT_EQ(title.at(5, 13).foreground, 7);
    EXPECT_EQ(title.at(5, 13).background, 1);
    for (const int row : {6, 9}) {
        for (int column = 1; column <= 80; ++column) {
            EXPECT_EQ(title.at(row, column).foreground, 4);
            EXPECT_EQ(title.at(row, column).background, 1);
        }
    }
    EXPECT_EQ(title.at(7, 2).foreground, 15);
    EXPECT_EQ(title.at(7, 2).background, 1);
}

// The edge case of the wrap: a full row must not leave an empty one behind it, so the list goes on
// in row 8 and the rule stays in row 9.
TEST_F(PairDeal, AListRowEndingAtColumn80GoesOnAtTheNextRow) {
    WatchingHost host;
    // Twenty two-digit values fill row 7 to column 80 exactly.
    std::vector<int> order;
    for (int value = 21; value <= 40; ++value)
        order.push_back(value);
    order = deal_order(order);
    host.script_fractions(fractions_for(order));
    EXPECT_EQ(run(host), 0);
    EXPECT_EQ(row_text(host.title_screen, 7, 77, 80), " 40 ");
    EXPECT_EQ(row_text(host.title_screen, 8, 1, 6), " 1  2 ");
    EXPECT_EQ(host.title_screen.at(9, 1).code, rule);
}

} // namespace
