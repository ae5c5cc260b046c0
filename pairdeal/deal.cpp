#include "pairdeal/deal.h"

#include "console/console.h"
#include "pairdeal/board.h"
#include "pairdeal/picture_table.h"

#include <string>

namespace pairdeal {

console::Table<console::Int16, 0, 40> deal("deal");

namespace {

using console::check_break;
using console::Int16;

const std::string title_line = "pairDeal 93.0722     Zarn Board games corner: shuffled fair";
const std::string rule_line(80, '\xC4');
const std::string layout_file = "pairDeal.dat";
constexpr int layout_channel = 1;

Int16 position;
Int16 scan_index;

Int16 draw_value() {
    return static_cast<int>(static_cast<double>(console::random_fraction()) * 40.0) + 1;
}

void show_title_screen() {
    check_break();
    console::seed_random(-static_cast<double>(console::seconds_since_midnight()));
    check_break();
    console::set_colour(7, 1);
    check_break();
    console::clear_screen();
    check_break();
    console::move_cursor(5, 13);
    check_break();
    console::print_text(title_line, true);
    fill_picture_rows();
    check_break();
    console::set_colour(4, 1);
    check_break();
    console::move_cursor(6, 1);
    check_break();
    console::print_text(rule_line, true);
    check_break();
    console::move_cursor(9, 1);
    check_break();
    console::print_text(rule_line, true);
    check_break();
    console::set_colour(15, 1);
    check_break();
    console::move_cursor(7, 1);
}

// Draws until the value at `position` differs from every earlier one; a re-draw starts the
// comparison again from position 1.
void make_distinct() {
    scan_index = 1;
    while (true) {
        check_break();
        if (!(scan_index < position)) break;
        check_break();
        if (deal[position] == deal[scan_index]) {
            check_break();
            deal[position] = draw_value();
            scan_index = 0;
        }
        scan_index += 1;
    }
}

void deal_positions() {
    for (position = 1; position <= 40; position += 1) {
        check_break();
        deal[position] = draw_value();
        if (position > 1) make_distinct();
        check_break();
        console::print_number(deal[position].value(), false);
        check_break();
        console::write_number_line(layout_channel, deal[position].value());
        check_break();
    }
}

} // namespace

void pairdeal_main() {
    show_title_screen();
    check_break();
    console::open_output_file(layout_file, layout_channel);
    deal_positions();
    show_board();
}

} // namespace pairdeal
