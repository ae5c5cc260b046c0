/*
 * Checks the board that is left on the screen when a run of the game has ended. One test scripts
 * the random fractions, which fixes the deal, and compares characters, colours and cursor with a
 * drawn picture. The other takes whatever deal comes and sorts the drawn cards by value, so it
 * holds for any order. Both rely on the same grid: ten cards a row, four rows.
 */
#include "tests/pairdeal/pairdeal_fixture.h"

namespace {

using namespace pairdeal_test;

TEST_F(PairDeal, TheBoardShowsEachCardWhereItBelongs) {
    WatchingHost host;
    host.script_fractions(fractions_for(scattered_order()));
    EXPECT_EQ(run(host), 0);
    const console::ScreenModel& screen = console::screen();
    const TextScreen& board = screen.text;
    EXPECT_EQ(screen.row, 22);
    EXPECT_EQ(screen.column, 1);
    // Position 1 holds value 7 (picture 7), position 3 value 21 (picture 1), and so on.
    EXPECT_EQ(picture(board, 1, 21), R"(

     ███  █████ █████ █   █ █████ █████ █   █ █████        ████
    █████       █████       ███ █ █████       ███ █       █ ███
    █████       █████       █ ███ █████       █ ███       ███ █
     ███  █████ █████ █   █ █████ █████ █   █ █████       ████
     1     2     3     4     5     6     7     8     9     10
                 ████       █████ ████        █████ ████
       █        █ ███    █        ███ █ █████       ███ █ █████
     █          ███ █  █    █████ █ ███ █████ █████ █ ███ █████
                ████               ████              ████
     11    12    13    14    15    16    17    18    19    20
          █████   █         █████   █    █ █         █ █   █ █
    █████ █   █   █   █████ █   █   █    █ █   ███  █ █ █  █ █
          █   █   █         █   █   █    █ █   ███   █ █   █ █
    █████ █████   █   █████ █████   █    █ █        █ █ █  █ █
     21    22    23    24    25    26    27    28    29    30
           █ █  █ █ █ ██ ██ █ █ █ █ █ █ ██ ██ █ █ █  ███  █████
     ███  █ █ █ █ █ █ ██ ██  █ █  █ █ █ ██ ██  █ █  █████
     ███   █ █  █ █ █ ██ ██ █ █ █ █ █ █ ██ ██ █ █ █ █████
          █ █ █ █ █ █ ██ ██  █ █  █ █ █ ██ ██  █ █   ███  █████
     31    32    33    34    35    36    37    38    39    40
)");

    for (int row = 2; row <= 21; ++row) {
        for (int column = 5; column <= 63; ++column) {
            // Cards are 5 columns wide and 4 rows high, repeating every 6 columns and 5 rows from
            // row 2, column 5. Row 6 gives (6 - 2) % 5 = 4, the line of position numbers, and
            // column 10 gives (10 - 5) % 6 = 5, the gap between two cards.
            const bool card = (row - 2) % 5 < 4 && (column - 5) % 6 < 5;
            const console::TextCell& cell = board.at(row, column);
            if (card) {
                EXPECT_EQ(cell.foreground, 14) << row << "," << column;
                EXPECT_EQ(cell.background, 2) << row << "," << column;
            } else if ((row - 2) % 5 == 4 && cell.code != ' ') {
                // Only the digits are checked for colour here; blanks on the number line and the
                // gaps between cards are passed over.
                EXPECT_EQ(cell.foreground, 7) << row << "," << column;
                EXPECT_EQ(cell.background, 1) << row << "," << column;
            }
        }
    }

    // Nothing in row 1, rows 22 to 25 or columns 64 to 80: blanks in the deal's last colours.
    const console::TextCell blank{' ', 15, 1};
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            if (row == 1 || row >= 22 || column >= 64) {
                EXPECT_EQ(board.at(row, column), blank) << row << "," << column;
            }
        }
    }
}

TEST_F(PairDeal, ValuesVAndVPlus20ShowTheSamePictureAndNoOtherDoes) {
    WatchingHost host;
    EXPECT_EQ(run(host), 0);
    const TextScreen& board = console::screen().text;
    auto card_at = [&](int position) {
        // Positions count from 1, so 1 is taken off before dividing: position 23 is in row 22 / 10
        // = 2 and column 22 % 10 = 2, with its top left cell at row 12, column 17.
        const int top = 2 + 5 * ((position - 1) / 10);
        const int left = 5 + 6 * ((position - 1) % 10);
        // The four rows are joined into one string of 20 cells, so two cards can be compared with
        // a single ==.
        std::string cells;
        for (int i = 0; i < 4; ++i)
            cells += row_text(board, top + i, left, left + 4);
        return cells;
    };
    // Indexed by card value from 1 to 40; slot 0 stays empty.
    std::vector<std::string> by_value(41);
    for (int position = 1; position <= 40; ++position)
        by_value[pairdeal::deal[position].value()] = card_at(position);
    std::set<std::string> pictures;
    for (int value = 1; value <= 20; ++value) {
        EXPECT_EQ(by_value[value], by_value[value + 20]) << "value " << value;
        pictures.insert(by_value[value]);
    }
    // The set drops equal pictures, so 20 entries mean that no two of the values 1 to 20 look
    // alike. With the equality checked in the loop, a picture belongs to one pair only.
    EXPECT_EQ(pictures.size(), 20u);
    // The two plainest pictures, all blocks and all blanks, are pinned down exactly, as a card
    // drawn in the wrong place could still match its partner.
    EXPECT_EQ(by_value[1], std::string(20, static_cast<char>(block)));
    EXPECT_EQ(by_value[2], std::string(20, ' '));
}

} // namespace
