/*
 * Draws the 40 dealt cards face up, ten to a line, each with its number beneath. show_board sets
 * the starting values of the shared position variables, draw_card reads them, and the loop's last
 * step moves them on for the next card. Picture rows pass through card_rows on the way to the
 * screen, so deal and picture_rows must be filled beforehand.
 */
#include "pairdeal/board.h"

#include "console/console.h"
#include "pairdeal/deal.h"
#include "pairdeal/picture_table.h"
#include "pairdeal/steps.h"

namespace pairdeal {

console::Table<std::string, 0, 160> card_rows("card_rows");

namespace {

using console::Int16;

Int16 card;
Int16 next_card_row;
Int16 card_top;
Int16 card_left;

void draw_card() {
    Int16 first_row;
    steps([&first_row] { first_row = Int16(4) * picture_of(deal[card]) - 3; });
    // next_card_row equals 4 * card - 3 here: card 2 fills entries 5 to 8, which the print loop
    // below reads back.
    for (int i = 0; i < 4; ++i)
        steps([first_row, i] { card_rows[next_card_row + i] = picture_rows[first_row + i]; });
    steps([] { console::set_colour(14, 2); });
    for (int i = 0; i < 4; ++i) {
        steps([i] { console::move_cursor((card_top + i).value(), card_left.value()); },
              [i] { console::print_text(card_rows[Int16(4) * card - 3 + i], true); });
    }
    steps([] { console::set_colour(7, 1); },
          [] { console::move_cursor((card_top + 4).value(), card_left.value()); },
          [] { console::print_number(card.value(), true); });
}

} // namespace

void show_board() {
    steps([] { console::close_all_files(); },
          [] {
              console::clear_screen();
              card = 1;
              next_card_row = 1;
              card_top = 2;
              card_left = 5;
          });
    while (as_step(card <= 40)) {
        draw_card();
        steps([] {
            card_left += 6;
            // Tested before card goes up: card 10, drawn at column 59, sends the next to column 5,
            // five rows lower.
            if (card % 10 == 0) {
                card_left = 5;
                card_top += 5;
            }
            next_card_row += 4;
            card += 1;
        });
    }
    // The last step, the program's end, written out: returning from the program ends it as
    // end_program does, with no unwinding through the program on the way.
    console::check_break();
}

} // namespace pairdeal
