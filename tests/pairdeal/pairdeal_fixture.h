#pragma once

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

// What pairDeal's tests share: deals made to order, the screen as text, and a run in a
// directory of its own.
namespace pairdeal_test {

namespace fs = std::filesystem;
using console::TextScreen;
using test_support::run_program;

constexpr std::uint8_t block = 0xDB;
constexpr std::uint8_t rule = 0xC4;

// The fraction that the deal turns into `value`.
inline float fraction_for(int value) {
    return (static_cast<float>(value) - 0.5f) / 40.0f;
}

inline std::vector<float> fractions_for(const std::vector<int>& values) {
    std::vector<float> fractions;
    for (const int value : values)
        fractions.push_back(fraction_for(value));
    return fractions;
}

// A whole deal in the order given, each value drawn once.
inline std::vector<int> deal_order(std::vector<int> first) {
    for (int value = 1; value <= 40; ++value) {
        if (std::find(first.begin(), first.end(), value) == first.end()) first.push_back(value);
    }
    return first;
}

inline std::string file_bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A number as the console shows it: sign place, digits, one blank. (Built by appending: GCC 12
// warns falsely on a literal + std::string when optimising.)
inline std::string number_text(int value) {
    std::string text(1, ' ');
    text += std::to_string(value);
    text += ' ';
    return text;
}

inline std::string layout_for(const std::vector<int>& values) {
    std::string bytes;
    for (const int value : values)
        bytes += number_text(value) + "\r\n";
    return bytes;
}

// A deal that scatters the values over the board: position p gets 7p mod 41.
inline std::vector<int> scattered_order() {
    std::vector<int> order;
    for (int position = 1; position <= 40; ++position)
        order.push_back(position * 7 % 41);
    return order;
}

// Rows of the screen as text, trailing blanks dropped and each row begun on a line of its own,
// to compare with a picture in the source.
inline std::string picture(const TextScreen& screen, int first_row, int last_row) {
    std::istringstream rows(console::to_string(screen, first_row, last_row));
    std::string text = "\n";
    for (std::string row; std::getline(rows, row);)
        text += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
    return text;
}

inline std::string row_text(const TextScreen& screen, int row, int first = 1, int last = 80) {
    std::string text;
    for (int column = first; column <= last; ++column)
        text += static_cast<char>(screen.at(row, column).code);
    return text;
}

// A host that keeps the title screen as it stood when the board took over, and can record a
// signal from a chosen point of the run.
class WatchingHost : public console::HeadlessHost {
  public:
    std::function<bool(const console::ScreenModel&)> break_when;
    int break_signal = SIGINT;
    TextScreen title_screen;

    void screen_changed(const console::ScreenModel& screen) override {
        if (screen.text.at(5, 13).code == 'p') title_screen = screen.text;
    }
    void check_pause(const console::ScreenModel& screen) override {
        if (break_when && break_when(screen)) {
            console::record_signal_for_test(break_signal);
            break_when = nullptr;
        }
    }
};

// Each run in a directory of its own, so "pairDeal.dat" lands there.
class PairDeal : public testing::Test {
  protected:
    void SetUp() override {
        old_directory_ = fs::current_path();
        directory_ = fs::temp_directory_path() /
                     ("pairdeal-" + std::to_string(getpid()) + "-" +
                      testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory_);
        fs::create_directories(directory_);
        fs::current_path(directory_);
    }
    void TearDown() override {
        fs::current_path(old_directory_);
        fs::permissions(directory_, fs::perms::owner_all);
        fs::remove_all(directory_);
    }
    int run(WatchingHost& host) { return run_program(host, pairdeal::pairdeal_main); }

    std::vector<int> dealt() const {
        std::vector<int> values;
        for (int position = 1; position <= 40; ++position)
            values.push_back(pairdeal::deal[position].value());
        return values;
    }

    fs::path old_directory_;
    fs::path directory_;
};

} // namespace pairdeal_test
