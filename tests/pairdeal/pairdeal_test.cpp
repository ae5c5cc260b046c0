/*
 * Runs pairDeal from start to finish without a real console and checks the deal, the layout file,
 * the title screen, the board, and its endings on failures and signals; further tests cover the
 * picture table and the checked integer and table types. A test scripts the fractions the deal
 * draws, or leaves them to the host, and calls run(). It then compares the program's global deal
 * and screen, the file in the test's own directory and the host's saved title screen with expected
 * values. Those globals outlive the run, so they are read after it and show the latest run.
 */
#include "console/checked.h"
#include "console/system/signals.h"
#include "pairdeal/board.h"
#include "pairdeal/deal.h"
#include "pairdeal/picture_table.h"
#include "tests/support/run_program.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using console::TextScreen;
using test_support::run_program;

// Code page 437 numbers, as stored in the screen cells; the pictures in the tests show them as █
// and ─.
constexpr std::uint8_t block = 0xDB;
constexpr std::uint8_t rule = 0xC4;

// The fraction that the deal turns into `value`.
float fraction_for(int value) {
    // Subtracting a half aims at the middle of the value's fortieth, away from its edges, where
    // float rounding could tip it to a neighbour. Value 5 gives 0.1125, between 4/40 and 5/40; 1
    // gives 0.0125 and 40 gives 0.9875, so results stay inside 0 to 1.
    return (static_cast<float>(value) - 0.5f) / 40.0f;
}

std::vector<float> fractions_for(const std::vector<int>& values) {
    std::vector<float> fractions;
    for (const int value : values)
        fractions.push_back(fraction_for(value));
    return fractions;
}

// A whole deal in the order given, each value drawn once.
std::vector<int> deal_order(std::vector<int> first) {
    // Missing values are appended in ascending order: {7, 23} becomes 7, 23, 1, 2, 3 and so on up
    // to 40. Repeats already in the argument are kept.
    for (int value = 1; value <= 40; ++value) {
        if (std::find(first.begin(), first.end(), value) == first.end()) first.push_back(value);
    }
    return first;
}

std::string file_bytes(const std::string& name) {
    // Binary mode keeps each \r\n as two bytes, which the size checks count. A file that can't be
    // opened gives an empty string.
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A number as the console shows it: sign place, digits, one blank. (Built by appending: GCC 12
// warns falsely on a literal + std::string when optimising.)
std::string number_text(int value) {
    // The blank stands in for a plus sign, so this fits values from 0 up: 7 gives three characters
    // and 23 gives four.
    std::string text(1, ' ');
    text += std::to_string(value);
    text += ' ';
    return text;
}

std::string layout_for(const std::vector<int>& values) {
    std::string bytes;
    // One value per line, so a one-digit value takes 5 bytes with its line end and a two-digit
    // value takes 6.
    for (const int value : values)
        bytes += number_text(value) + "\r\n";
    return bytes;
}

// A deal that scatters the values over the board: position p gets 7p mod 41.
std::vector<int> scattered_order() {
    std::vector<int> order;
    // 41 is prime and doesn't divide 7, so positions 1 to 40 give each value from 1 to 40 once and
    // never 0. Position 6, for example, gives 42 mod 41 = 1.
    for (int position = 1; position <= 40; ++position)
        order.push_back(position * 7 % 41);
    return order;
}

// Rows of the screen as text, trailing blanks dropped and each row begun on a line of its own,
// to compare with a picture in the source.
std::string picture(const TextScreen& screen, int first_row, int last_row) {
    std::istringstream rows(console::to_string(screen, first_row, last_row));
    std::string text = "\n";
    // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the row becomes an
    // empty line.
    for (std::string row; std::getline(rows, row);)
        text += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
    return text;
}

std::string row_text(const TextScreen& screen, int row, int first = 1, int last = 80) {
    std::string text;
    // Columns count from 1 and both ends are included, so 77 to 80 gives four characters. These
    // are raw cell codes, so a block is the single byte 0xDB.
    for (int column = first; column <= last; ++column)
        text += static_cast<char>(screen.at(row, column).code);
    return text;
}

// A host that keeps the title screen as it stood when the board took over, and can record a
// signal from a chosen point of the run.
class WatchingHost : public console::HeadlessHost {
  public:
    // Left empty, it means that no signal is recorded. Otherwise it is asked at pause checks, not
    // at screen changes.
    std::function<bool(const console::ScreenModel&)> break_when;
    int break_signal = SIGINT;
    TextScreen title_screen;

    void screen_changed(const console::ScreenModel& screen) override {
        // Column 13 of row 5 holds the first letter of the title. The copy is renewed while that
        // letter is there and stops once the screen is cleared for the board, so the last complete
        // title screen remains.
        if (screen.text.at(5, 13).code == 'p') title_screen = screen.text;
    }
    void check_pause(const console::ScreenModel& screen) override {
        if (break_when && break_when(screen)) {
            console::record_signal_for_test(break_signal);
            // Disarmed after one signal, so a condition that stays true can't record a second one.
            break_when = nullptr;
        }
    }
};

// Each run in a directory of its own, so "pairDeal.dat" lands there.
class PairDeal : public testing::Test {
  protected:
    void SetUp() override {
        old_directory_ = fs::current_path();
        // The process number and the test name keep tests that run at the same time out of each
        // other's files.
        directory_ = fs::temp_directory_path() /
                     ("pairdeal-" + std::to_string(getpid()) + "-" +
                      testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left behind by an earlier process with the same number would otherwise bring
        // an old pairDeal.dat into this test.
        fs::remove_all(directory_);
        fs::create_directories(directory_);
        fs::current_path(directory_);
    }
    void TearDown() override {
        // Leave the directory before deleting it, so that the process and the next SetUp don't
        // start from a path that is gone.
        fs::current_path(old_directory_);
        // Removing entries needs write permission on the directory, so the owner's rights are
        // restored first.
        fs::permissions(directory_, fs::perms::owner_all);
        fs::remove_all(directory_);
    }
    // Returns the exit status: 0 after a full run, 1 after a reported failure, 128 plus the signal
    // number after a break.
    int run(WatchingHost& host) { return run_program(host, pairdeal::pairdeal_main); }

    std::vector<int> dealt() const {
        std::vector<int> values;
        // The deal counts positions from 1 and the vector from 0, so position p is found at index
        // p - 1.
        for (int position = 1; position <= 40; ++position)
            values.push_back(pairdeal::deal[position].value());
        return values;
    }

    fs::path old_directory_;
    fs::path directory_;
};

TEST_F(PairDeal, ARepeatedValueIsDrawnAgain) {
    WatchingHost host;
    // Position 1 takes the first 5; position 2 rejects the next two and takes 9; position 3 takes
    // 1. The script ends there and the host supplies the remaining fractions, so only these three
    // values are known in advance.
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
    // Equality with 1 to 40 in order shows both that nothing repeats and that nothing is missing.
    EXPECT_EQ(sorted, all);
    EXPECT_EQ(file_bytes("pairDeal.dat"), layout_for(values));
}

TEST_F(PairDeal, ARedrawComparesAgainFromPositionOne) {
    WatchingHost host;
    // Position 3 draws 8 (like position 2), then 3 (like position 1, behind the match), then 6.
    host.script_fractions(fractions_for({3, 8, 8, 3, 6, 1}));
    EXPECT_EQ(run(host), 0);
    const std::vector<int> values = dealt();
    // If the comparison went on from the match at position 2, the redrawn 3 would be accepted and
    // the deal would start 3, 8, 3, 6.
    EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + 4), (std::vector<int>{3, 8, 6, 1}));
}

TEST_F(PairDeal, TheLayoutFileHoldsFortyLinesIn231Bytes) {
    // The old file is longer than the new layout, so leftover bytes would show if it were
    // overwritten without being cut to length.
    std::ofstream(directory_ / "pairDeal.dat") << std::string(1000, 'x');
    WatchingHost host;
    const std::vector<int> order = deal_order({7, 23});
    host.script_fractions(fractions_for(order));
    EXPECT_EQ(run(host), 0);
    const std::string bytes = file_bytes("pairDeal.dat");
    // Nine one-digit lines of 5 bytes and thirty-one two-digit lines of 6 make 45 + 186 = 231,
    // whatever the order of the deal.
    EXPECT_EQ(bytes.size(), 231u);
    EXPECT_EQ(bytes.substr(0, 11), "\x20\x37\x20\x0D\x0A\x20\x32\x33\x20\x0D\x0A");
    EXPECT_EQ(bytes.substr(bytes.size() - 6), " 40 \r\n");
    EXPECT_EQ(bytes, layout_for(order));
}

TEST_F(PairDeal, TheTitleScreenShowsTitleRulesAndTheList) {
    WatchingHost host;
    // In this order the first 21 values fill 78 columns of row 7: six of one digit at 3 columns
    // and fifteen of two digits at 4. The next value, 31, needs 4 more and moves to row 8 whole.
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
    // One newline opens the picture and each of the four blank rows adds one, which makes five.
    EXPECT_EQ(picture(title, 1, 4), "\n\n\n\n\n");
    EXPECT_EQ(title.at(5, 13).foreground, 7);
    EXPECT_EQ(title.at(5, 13).background, 1);
    for (const int row : {6, 9}) {
        for (int column = 1; column <= 80; ++column) {
            EXPECT_EQ(title.at(row, column).foreground, 4);
            EXPECT_EQ(title.at(row, column).background, 1);
        }
    }
    // Column 2 is the first digit of the list, as column 1 is the blank sign place.
    EXPECT_EQ(title.at(7, 2).foreground, 15);
    EXPECT_EQ(title.at(7, 2).background, 1);
}

TEST_F(PairDeal, AListRowEndingAtColumn80GoesOnAtTheNextRow) {
    WatchingHost host;
    // Twenty two-digit values fill row 7 to column 80 exactly.
    std::vector<int> order;
    for (int value = 21; value <= 40; ++value)
        order.push_back(value);
    // The values 1 to 20 follow in ascending order and make up row 8.
    order = deal_order(order);
    host.script_fractions(fractions_for(order));
    EXPECT_EQ(run(host), 0);
    EXPECT_EQ(row_text(host.title_screen, 7, 77, 80), " 40 ");
    EXPECT_EQ(row_text(host.title_screen, 8, 1, 6), " 1  2 ");
    // Row 8 needs 9 × 3 + 11 × 4 = 71 columns, so the list ends there. A skipped row after the
    // full row 7 would have pushed it onto this rule.
    EXPECT_EQ(host.title_screen.at(9, 1).code, rule);
}

TEST_F(PairDeal, TheBoardShowsEachCardWhereItBelongs) {
    WatchingHost host;
    host.script_fractions(fractions_for(scattered_order()));
    EXPECT_EQ(run(host), 0);
    const console::ScreenModel& screen = console::screen();
    const TextScreen& board = screen.text;
    // The last card row covers rows 17 to 20 and its numbers row 21, so the cursor rests at the
    // start of the row below.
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
            // Cards are 4 rows by 5 columns and repeat every 5 rows and 6 columns from row 2,
            // column 5. Row 6 gives remainder 4 and is a number row; column 10 gives remainder 5
            // and is a gap.
            const bool card = (row - 2) % 5 < 4 && (column - 5) % 6 < 5;
            const console::TextCell& cell = board.at(row, column);
            // Blank cells inside a card are checked too, since its background colour must cover
            // the whole card and not just the blocks.
            if (card) {
                EXPECT_EQ(cell.foreground, 14) << row << "," << column;
                EXPECT_EQ(cell.background, 2) << row << "," << column;
            } else if ((row - 2) % 5 == 4 && cell.code != ' ') {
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
    // No fractions are scripted: the pictures are looked up by value below, so the test holds for
    // any order of the deal.
    WatchingHost host;
    EXPECT_EQ(run(host), 0);
    const TextScreen& board = console::screen().text;
    auto card_at = [&](int position) {
        // Position 12, for example, is the second card of the second row: top 2 + 5 × 1 = 7, left
        // 5 + 6 × 1 = 11.
        const int top = 2 + 5 * ((position - 1) / 10);
        const int left = 5 + 6 * ((position - 1) % 10);
        std::string cells;
        for (int i = 0; i < 4; ++i)
            cells += row_text(board, top + i, left, left + 4);
        return cells;
    };
    // 41 entries so that a value can be its own index; entry 0 stays empty.
    std::vector<std::string> by_value(41);
    for (int position = 1; position <= 40; ++position)
        by_value[pairdeal::deal[position].value()] = card_at(position);
    std::set<std::string> pictures;
    for (int value = 1; value <= 20; ++value) {
        EXPECT_EQ(by_value[value], by_value[value + 20]) << "value " << value;
        pictures.insert(by_value[value]);
    }
    // A set drops duplicates, so a size of 20 means that no two of the values 1 to 20 look alike.
    EXPECT_EQ(pictures.size(), 20u);
    EXPECT_EQ(by_value[1], std::string(20, static_cast<char>(block)));
    EXPECT_EQ(by_value[2], std::string(20, ' '));
}

TEST(PictureTable, HoldsTheTwentyPicturesAndNothingElse) {
    console::HeadlessHost host;
    // The table is filled inside run_program, without a deal or a board, and stays readable
    // afterwards.
    run_program(host, [] { pairdeal::fill_picture_rows(); });
    auto drawing = [](int entry) {
        std::string row = pairdeal::picture_rows[entry];
        // The cast matters where char is signed: 0xDB would then be negative and never equal
        // block. A byte that is neither block nor blank becomes '?', so it can't pass for either
        // in the spot checks.
        for (char& c : row)
            c = static_cast<std::uint8_t>(c) == block ? '#' : c == ' ' ? '.' : '?';
        return row;
    };
    EXPECT_EQ(pairdeal::picture_rows[0], "");
    // Twenty pictures of four rows use entries 1 to 80, picture p from 4p - 3 to 4p; the entries
    // above must stay empty.
    for (int entry = 81; entry <= 160; ++entry)
        EXPECT_EQ(pairdeal::picture_rows[entry], "");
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
    // Values above 20 reuse the picture of the value 20 lower, so 33 gives 13. 20 and 40 both give
    // 20, where a plain remainder by 20 would give 0.
    for (const Case c : {Case{1, 1}, Case{20, 20}, Case{21, 1}, Case{40, 20}, Case{33, 13}})
        EXPECT_EQ(pairdeal::picture_of(c.value).value(), c.picture) << c.value;
}

TEST_F(PairDeal, FileFailuresAreReported) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> prepare;
        const char* report;
        bool values_listed;
    };
    // The first two cases fail when the file is opened. /dev/full can be opened but refuses
    // written data, and its report names the close as the point of failure.
    const Case cases[] = {
        {"read-only",
         [](const fs::path& file) {
             std::ofstream(file) << "old\r\n";
             // The refused open must not empty the file, which is why its old bytes are expected
             // further down.
             chmod(file.c_str(), 0444);
         },
         "\nPath/File access error in open_output_file\n", false},
        {"directory", [](const fs::path& file) { fs::create_directory(file); },
         "\nPath/File access error in open_output_file\n", false},
        {"disk full", [](const fs::path& file) { fs::create_symlink("/dev/full", file); },
         "\nDisk full in close_all_files\n", true},
    };
    const fs::path file = directory_ / "pairDeal.dat";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(file);
        // A new host for each case, so that report_text() is compared with this run's report
        // alone.
        WatchingHost host;
        EXPECT_EQ(run(host), 1);
        EXPECT_EQ(host.report_text(), c.report);
        // The title screen stays as the failure found it.
        const TextScreen& screen = console::screen().text;
        EXPECT_EQ(screen.at(5, 13).code, 'p');
        EXPECT_EQ(screen.at(6, 1).code, rule);
        EXPECT_EQ(screen.at(9, 80).code, rule);
        EXPECT_EQ(screen.at(7, 3).code != ' ', c.values_listed);
        if (fs::is_regular_file(fs::symlink_status(file))) {
            EXPECT_EQ(file_bytes("pairDeal.dat"), "old\r\n");
        }
        // The cases share one path, so each must clear it before the next puts a different kind of
        // entry there.
        fs::remove_all(file); // the link itself, never what it points to
    }
}

TEST_F(PairDeal, ABreakBeforeTheFileLeavesAnOldFileAlone) {
    std::ofstream("pairDeal.dat") << "old layout\r\n";
    WatchingHost host;
    host.break_when = [](const console::ScreenModel& screen) {
        return screen.text.at(9, 1).code == rule;
    };
    EXPECT_EQ(run(host), 130);
    EXPECT_EQ(host.report_text(), "\n*Break*\n");
    // Opening the file for output would have emptied it, so the old bytes show that the break was
    // acted on before the open.
    EXPECT_EQ(file_bytes("pairDeal.dat"), "old layout\r\n");
    EXPECT_EQ(console::screen().text.at(7, 2).code, ' ');
}

TEST_F(PairDeal, ABreakOrTerminationMidDealKeepsTheFinishedLines) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        WatchingHost host;
        host.break_signal = signal_number;
        host.break_when = [](const console::ScreenModel& screen) {
            return screen.row == 7 && screen.column > 30;
        };
        // With the usual numbers this gives 130 for SIGINT, 143 for SIGTERM and 129 for SIGHUP.
        EXPECT_EQ(run(host), 128 + signal_number);
        // The list on screen, and the file: whole lines, at most the last value still missing.
        const TextScreen& screen = console::screen().text;
        std::vector<int> listed;
        // The two rows can be joined directly because a listed number ends with a blank, so the
        // last of row 7 can't run into row 8.
        std::istringstream list(row_text(screen, 7) + row_text(screen, 8));
        for (int value; list >> value;)
            listed.push_back(value);
        ASSERT_GE(listed.size(), 8u);
        const std::string bytes = file_bytes("pairDeal.dat");
        const std::string all = layout_for(listed);
        const std::string but_last = layout_for(std::vector<int>(listed.begin(), listed.end() - 1));
        // A value may be on screen when the break comes before its line is in the file, so both
        // lengths are accepted, but never part of a line.
        EXPECT_TRUE(bytes == all || bytes == but_last) << bytes;
        // Fewer than 40 values shows that the signal really cut the deal short.
        EXPECT_LT(listed.size(), 40u);
    }
}

TEST_F(PairDeal, ABreakWhileTheBoardIsDrawnLeavesTheCardsSoFar) {
    WatchingHost host;
    TextScreen at_break;
    host.break_when = [&at_break](const console::ScreenModel& screen) {
        // Copied before the condition is returned: once it is true, the host drops this function
        // and there is no later call.
        at_break = screen.text;
        return screen.row == 11; // the number row of the first card row is done
    };
    EXPECT_EQ(run(host), 130);
    const TextScreen& board = console::screen().text;
    EXPECT_EQ(row_text(board, 6, 59, 62), " 10 ");
    // The fourth card row starts at 2 + 5 × 3 = 17; a drawn card would have background 2 there.
    EXPECT_EQ(board.at(17, 5).background, 1) << "the last card row is not drawn";
    // The full size shows that the layout file is complete before the board is finished.
    EXPECT_EQ(file_bytes("pairDeal.dat").size(), 231u);
    // The report is printed on the row after the cursor's and changes no other cell.
    EXPECT_EQ(row_text(board, 12, 1, 8), "*Break* ");
    for (int row = 1; row <= 25; ++row) {
        for (int column = row == 12 ? 8 : 1; column <= 80; ++column)
            EXPECT_EQ(board.at(row, column), at_break.at(row, column)) << row << ", " << column;
    }
}

using console::Int16;

// Runs the body as a whole program on its own host and expects it to end with status 1 and exactly
// this report, newlines included.
void expect_failure(const std::function<void()>& body, const std::string& report) {
    console::HeadlessHost host;
    EXPECT_EQ(run_program(host, body), 1);
    EXPECT_EQ(host.report_text(), report);
}

TEST(CheckedInt16, ArithmeticOutside16BitsIsAnOverflow) {
    expect_failure([] { (void)(Int16(32767) + 1); }, "\nOverflow in addition\n");
    expect_failure([] { (void)(Int16(-32768) - 1); }, "\nOverflow in subtraction\n");
    // 200 × 200 = 40000, above the 16-bit maximum of 32767.
    expect_failure([] { (void)(Int16(200) * 200); }, "\nOverflow in multiplication\n");
    // The one quotient that doesn't fit: 32768 is one more than the maximum.
    expect_failure([] { (void)(Int16(-32768) / -1); }, "\nOverflow in division\n");
    expect_failure(
        [] {
            Int16 n = 40000;
            (void)n;
        },
        "\nOverflow in assignment\n");
    // A zero divisor has a report of its own and doesn't count as an overflow.
    expect_failure([] { (void)(Int16(1) / 0); }, "\nIllegal function call in division\n");

    // The other side of the limits: results of exactly 32767 and -32768 are accepted, and status 0
    // shows that nothing was reported.
    console::HeadlessHost host;
    EXPECT_EQ(run_program(host,
                          [] {
                              Int16 n = 32766;
                              n += 1;
                              EXPECT_EQ(n.value(), 32767);
                              EXPECT_EQ((Int16(-32767) - 1).value(), -32768);
                              // The remainder takes the sign of the dividend, as in C++: -7 is -2
                              // × 3 - 1.
                              EXPECT_EQ((Int16(-7) % 3).value(), -1);
                              EXPECT_TRUE(Int16(3) < 4);
                          }),
              0);
}

TEST(CheckedTable, AnIndexOutsideTheDeclaredRangeIsReported) {
    // Static, so the lambdas can use the table without capturing it. Both bounds are valid
    // indexes, and the name given here appears in the report.
    static console::Table<Int16, 0, 40> table("table");
    expect_failure([] { table[41] = 1; }, "\nSubscript out of range in table\n");
    expect_failure([] { (void)table[-1]; }, "\nSubscript out of range in table\n");
    // The lower bound needn't be 0; here index 0 is already outside.
    static console::Table<int, 1, 750> from_one("from_one");
    expect_failure([] { (void)from_one[0]; }, "\nSubscript out of range in from_one\n");

    console::HeadlessHost host;
    EXPECT_EQ(run_program(host,
                          [] {
                              table[0] = 5;
                              // An Int16 works as an index as well as a plain int, and the read of
                              // table[40] below finds the same element.
                              table[Int16(40)] = 6;
                              from_one[750] = 7;
                              EXPECT_EQ(table[0].value() + table[40].value(), 11);
                              EXPECT_EQ(from_one[750], 7);
                          }),
              0);
}

} // namespace
