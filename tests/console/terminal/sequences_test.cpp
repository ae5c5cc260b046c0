#include "console/terminal/sequences.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace {

using namespace console;

// As a terminal parses output. In the VT family CAN aborts whatever sequence or string is under
// way and ESC inside one starts a new escape; other terminals keep a string's every byte until
// ST. Tracks whether a synchronized update is open, and the text shown once back on the ground.
class Parser {
  public:
    explicit Parser(bool strings_end_only_at_st) : strict_(strings_end_only_at_st) {}
    void feed(std::string_view bytes) {
        for (const char c : bytes)
            step(c);
    }
    bool synchronized() const { return synchronized_; }
    bool on_ground() const { return state_ == State::ground; }
    const std::string& text() const { return text_; }

  private:
    enum class State { ground, escape, csi, string, string_escape };

    void step(char c) {
        if (strict_ && (state_ == State::string || state_ == State::string_escape)) {
            const bool terminator = state_ == State::string_escape && c == '\\';
            state_ = terminator    ? State::ground
                     : c == '\x1b' ? State::string_escape
                                   : State::string;
        } else if (c == '\x18') {
            state_ = State::ground;
        } else if (c == '\x1b') {
            state_ = State::escape;
        } else if (state_ == State::escape) {
            params_.clear();
            state_ = c == '['                           ? State::csi
                     : c == 'P' || c == '_' || c == ']' ? State::string
                                                        : State::ground;
        } else if (state_ == State::csi) {
            if (c < 0x40 || c > 0x7E) {
                params_ += c;
                return;
            }
            if (params_ == "?2026" && (c == 'h' || c == 'l')) synchronized_ = c == 'h';
            state_ = State::ground;
        } else if (state_ == State::ground && c >= 0x20) {
            text_ += c;
        }
    }

    bool strict_;
    State state_ = State::ground;
    std::string params_;
    bool synchronized_ = false;
    std::string text_;
};

// One picture as the sinks frame it: a synchronized update holding a kitty command and a sixel
// image. Cut off after any byte, `cut_output_end` leaves no string open and the update ended,
// so the reset written after it reaches the terminal as sequences, not as a string's payload.
TEST(Sequences, OutputCutAnywhereIsEndedByTheCutOutputEnd) {
    std::string kitty;
    append_kitty_command(kitty, "a=T,f=24,s=1,v=1", "AAAA");
    append_kitty_command(kitty, "a=d,d=I,i=7");
    const std::string sixel = framed(sixel_image, {"\"1;1;1;6#0;2;0;0;0#0~"});
    const std::string picture = framed(synchronized_update, {"\x1b[0;40m", kitty, sixel});

    for (const bool strict : {false, true}) {
        Parser whole(strict);
        whole.feed(picture);
        ASSERT_TRUE(whole.on_ground() && !whole.synchronized())
            << "the frames close what they open";
        ASSERT_EQ(whole.text(), "") << "no payload shows as text";

        for (std::size_t cut = 0; cut <= picture.size(); ++cut) {
            Parser parser(strict);
            parser.feed(std::string_view(picture).substr(0, cut));
            parser.feed(cut_output_end);
            parser.feed("\x1b[0mX");
            EXPECT_FALSE(parser.synchronized()) << "cut after " << cut << " bytes, " << strict;
            EXPECT_EQ(parser.text(), "X") << "cut after " << cut << " bytes, " << strict;
        }
    }
}

} // namespace
