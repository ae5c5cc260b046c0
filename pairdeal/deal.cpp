/*
 * Runs the whole program: the title screen, the deal of 40 distinct values, then the board. Each
 * position draws a value, re-draws while an earlier position holds the same one, and then sends it
 * to the screen and the layout file. That file must be open before the deal starts, and show_board
 * closes it. The deal's loop and make_distinct share position, which only the loop moves.
 */
#include "pairdeal/deal.h"

#include "console/console.h"
#include "pairdeal/board.h"
#include "pairdeal/picture_table.h"
#include "pairdeal/steps.h"

#include <string>

namespace pairdeal {

console::Table<console::Int16, 0, 40> deal("deal");

namespace {

using console::Int16;

const std::string title_line = "pairDeal 93.0722     Zarn Board games corner: shuffled fair";
const std::string rule_line(80, '\xC4');
constexpr int layout_channel = 1;

Int16 position;
Int16 scan_index;

Int16 draw_value() {
    // The cast cuts the fraction off: 0.5 gives 21 and 0.99 gives 40.
    return static_cast<int>(static_cast<double>(console::random_fraction()) * 40.0) + 1;
}

// Seeds the random source before the first draw_value and fills the picture table that show_board
// later reads.
void show_title_screen() {
    // One step a line:
    // clang-format off
    steps([] { console::seed_random(-static_cast<double>(console::seconds_since_midnight())); },
          [] { console::set_colour(7, 1); },
          [] { console::clear_screen(); },
          [] { console::move_cursor(5, 13); },
          [] { console::print_text(title_line, true); fill_picture_rows(); },
          [] { console::set_colour(4, 1); },
          [] { console::move_cursor(6, 1); },
          [] { console::print_text(rule_line, true); },
          [] { console::move_cursor(9, 1); },
          [] { console::print_text(rule_line, true); },
          [] { console::set_colour(15, 1); },
          [] { console::move_cursor(7, 1); });
    // clang-format on
}

// Draws until the value at `position` differs from every earlier one; a re-draw starts the
// comparison again from position 1.
void make_distinct() {
    scan_index = 1;
    while (as_step(scan_index < position)) {
        if (as_step(deal[position] == deal[scan_index])) {
            steps([] {
                deal[position] = draw_value();
                // The increment after the if still runs, so 0 leads to entry 1 next; a 1 here
                // would skip that comparison.
                scan_index = 0;
            });
        }
        scan_index += 1;
    }
}

void deal_positions() {
    for (position = 1; position <= 40; position += 1) {
        steps(
            [] {
                deal[position] = draw_value();
                if (position > 1) make_distinct();
            },
            [] { console::print_number(deal[position].value(), false); },
            [] { console::write_number_line(layout_channel, deal[position].value()); },
            [] {}); // the loop's end, a step of its own
    }
}

} // namespace

void pairdeal_main() {
    show_title_screen();
    steps([] { console::open_output_file(std::string(layout_file), layout_channel); });
    deal_positions();
    show_board();
}

} // namespace pairdeal
