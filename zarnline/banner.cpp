/*
 * Fills a table of advertising slogans and draws the banner with one of them picked at random.
 * fill_slogans has to run before refresh_banner, or the slogan drawn is an empty string.
 */
#include "zarnline/banner.h"

#include "console/console.h"
#include "zarnline/random_pick.h"

namespace zarnline {
namespace {

std::string padded(std::string_view text, std::size_t before, std::size_t after) {
    return std::string(before, ' ') + std::string(text) + std::string(after, ' ');
}

// The fixed padding of entry 7 relies on this: 10 + 14 + 12 = 36, the slogan width.
static_assert(board_phone.size() == 14);
static_assert(contact_email.size() <= slogan_width);

} // namespace

std::array<std::string, 9> slogans;

std::string banner_line() {
    return "The Zarn Board System  " + std::string(board_phone);
}

void fill_slogans() {
    // For 17 characters, 19 spaces remain: 9 before and, as the division rounds down, 10 after.
    const std::size_t email_before = (slogan_width - contact_email.size()) / 2;
    slogans[1] =
        padded(contact_email, email_before, slogan_width - contact_email.size() - email_before);
    // Each text and its padding total 36 characters, so a slogan fully covers the one drawn before
    // it.
    slogans[2] = padded("Online Since 1982", 9, 10);
    slogans[3] = padded("FREE Internet E-Mail", 8, 8);
    slogans[4] = padded("Online Games!", 11, 12);
    slogans[5] = padded("A FREE BBS!", 12, 13);
    slogans[6] = padded("Gabblenox", 13, 14);
    slogans[7] = padded(board_phone, 10, 12);
    slogans[8] = padded("4 hi speed lines", 9, 11);
}

void refresh_banner() {
    console::set_colour(random_from_1(15));
    console::move_cursor(1, 2);
    console::print_text(banner_line(), true);
    console::set_colour(random_from_1(15));
    // Drawn from 1 to 8, so the empty entry 0 is not picked.
    const int j = random_from_1(8);
    console::move_cursor(23, 2);
    console::print_text(slogans[j], true);
}

} // namespace zarnline
