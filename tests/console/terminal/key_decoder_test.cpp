/*
 * Tests a decoder that turns terminal input into two separate queues, keys and replies. Bytes
 * enter through feed and time through elapse; what is complete can be taken at once, while an
 * unfinished sequence waits until more bytes or enough elapsed time settle it. KeyTable checks
 * input that needs no time, ReplyTable lets the answer timeout pass after the bytes, and
 * TimedTable puts pauses between pieces of input. The remaining tests cover the key timeout, the
 * choice between a cursor report and a key, and answers too long to keep.
 */
#include "console/terminal/key_decoder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using console::KeyDecoder;
using namespace std::chrono_literals;

// Empties the queue of finished keys, so a second call returns only what came since. Bytes still
// waiting for the rest of their sequence are not in it and stay in the decoder.
std::vector<std::string> keys_of(KeyDecoder& decoder) {
    std::vector<std::string> keys;
    while (decoder.has_key())
        keys.push_back(decoder.take_key());
    return keys;
}

struct Case {
    // Also becomes part of the test's name through the lambda given to the suite, so it must be
    // unique in its table and hold only letters, digits and underscores.
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;
    // What feed returns after the last byte. Only input that stops inside a sequence or character
    // differs from idle.
    KeyDecoder::Status after = KeyDecoder::Status::idle;
};

// Test names and failure messages show the case's name, not its bytes in memory.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class KeyTable : public testing::TestWithParam<Case> {};

// All bytes go in with one feed and no time passes, so an unfinished end shows up only as
// need_more. For "a" followed by two bytes of a three-byte character, the keys are just "a".
TEST_P(KeyTable, GivesEachKeyWhole) {
    const Case& c = GetParam();
    KeyDecoder decoder;
    EXPECT_EQ(decoder.feed(c.bytes), c.after);
    EXPECT_EQ(keys_of(decoder), c.keys);
}

// Being a std::string, it joins to literals with +. Keeping it apart also stops the hex escape
// from taking in the letters after it: "\x1bc" would be read as one escape with three digits.
const std::string esc = "\x1b";
const auto need_more = KeyDecoder::Status::need_more;

// A byte that cannot continue what is pending ends it and is then read afresh. E2 96 followed by q
// gives the two-byte start as one key and then q, and a second escape makes the first a key by
// itself. The length of a key is bounded too: ESC O with 31 semicolons and P is given up after
// ESC, O and 29 semicolons, 31 bytes in all, and the two semicolons and P left over are keys of
// their own.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyTable,
    testing::Values(Case{"plain_bytes", "ab", {"a", "b"}},
                    Case{"control_keys_are_keys", "\x03\x1a\r", {"\x03", "\x1a", "\r"}},
                    Case{"two_byte_character", "\xc3\xa9x", {"\xc3\xa9", "x"}},
                    Case{"three_byte_character", "\xe2\x96\x80", {"\xe2\x96\x80"}},
                    Case{"four_byte_character", "\xf0\x9f\x98\x80", {"\xf0\x9f\x98\x80"}},
                    Case{"arrow", esc + "[A", {esc + "[A"}},
                    Case{"ss3_function_key", esc + "OP", {esc + "OP"}},
                    Case{"ss3_with_modifier", esc + "O1;5P", {esc + "O1;5P"}},
                    Case{"ss3_modifiers_past_the_longest_key",
                         esc + "O" + std::string(31, ';') + "P",
                         {esc + "O" + std::string(29, ';'), ";", ";", "P"}},
                    Case{"csi_with_parameters", esc + "[1;5C", {esc + "[1;5C"}},
                    Case{"csi_tilde_key", esc + "[15~" + esc + "[3~", {esc + "[15~", esc + "[3~"}},
                    Case{"linux_console_function_key", esc + "[[A", {esc + "[[A"}},
                    Case{"alt_letter", esc + "x", {esc + "x"}},
                    Case{"alt_character", esc + "\xc3\xa9", {esc + "\xc3\xa9"}},
                    Case{"escape_then_escape_sequence", esc + esc + "[B", {esc, esc + "[B"}},
                    Case{"stray_continuation_byte", "\x80z", {"\x80", "z"}},
                    Case{"invalid_lead_bytes", "\xc0\xff", {"\xc0", "\xff"}},
                    Case{"overlong_three_byte_form", "\xe0\x80", {"\xe0", "\x80"}},
                    Case{"surrogate_is_refused", "\xed\xa0\x80", {"\xed", "\xa0", "\x80"}},
                    Case{"character_cut_by_ascii", "\xe2\x96q", {"\xe2\x96", "q"}},
                    Case{"lone_escape_waits", esc, {}, need_more},
                    Case{"partial_csi_waits", esc + "[1;", {}, need_more},
                    Case{"partial_character_waits", "a\xe2\x96", {"a"}, need_more}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// The edges of UTF-8: the first and last valid character of each length, the first
// continuation byte's narrowed range after E0, ED, F0 and F4, and C1 controls. A byte that
// cannot continue a character is a key of its own and starts again.
INSTANTIATE_TEST_SUITE_P(
    Utf8Boundaries, KeyTable,
    testing::Values(
        Case{"c1_control_as_utf8", "\xc2\x80\xc2\x9f", {"\xc2\x80", "\xc2\x9f"}},
        Case{"raw_c1_bytes",
             "\x9b\x85"
             "A",
             {"\x9b", "\x85", "A"}},
        Case{"last_two_byte", "\xdf\xbf", {"\xdf\xbf"}},
        Case{"e0_9f_is_overlong", "\xe0\x9f\x80", {"\xe0", "\x9f", "\x80"}},
        Case{"e0_a0_is_the_first_three_byte", "\xe0\xa0\x80", {"\xe0\xa0\x80"}},
        Case{"ed_9f_is_below_the_surrogates", "\xed\x9f\xbf", {"\xed\x9f\xbf"}},
        Case{"ed_a0_is_a_surrogate", "\xed\xa0\x80", {"\xed", "\xa0", "\x80"}},
        Case{"ed_bf_is_a_surrogate", "\xed\xbf\xbf", {"\xed", "\xbf", "\xbf"}},
        Case{"ee_80_is_past_the_surrogates", "\xee\x80\x80", {"\xee\x80\x80"}},
        Case{"last_three_byte", "\xef\xbf\xbf", {"\xef\xbf\xbf"}},
        Case{"f0_8f_is_overlong", "\xf0\x8f\xbf\xbf", {"\xf0", "\x8f", "\xbf", "\xbf"}},
        Case{"f0_90_is_the_first_four_byte", "\xf0\x90\x80\x80", {"\xf0\x90\x80\x80"}},
        Case{"f4_8f_is_the_last_character", "\xf4\x8f\xbf\xbf", {"\xf4\x8f\xbf\xbf"}},
        Case{"f4_90_is_past_unicode", "\xf4\x90\x80\x80", {"\xf4", "\x90", "\x80", "\x80"}},
        Case{"f5_starts_nothing", "\xf5\x80", {"\xf5", "\x80"}},
        Case{"c1_lead_starts_nothing", "\xc1\xbf", {"\xc1", "\xbf"}},
        Case{"alt_with_invalid_character", esc + "\xe0\x9f", {esc + "\xe0", "\x9f"}}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// The two waits add up: 30 ms is too short to settle the escape, but 30 + 20 = 50 ms is enough.
// Until then it could still be the start of a longer key.
TEST(KeyDecoder, LoneEscapeBecomesAKeyOnlyAfterTheTimeout) {
    KeyDecoder decoder;
    decoder.feed(0x1b);
    EXPECT_EQ(decoder.elapse(30ms), KeyDecoder::Status::need_more);
    EXPECT_FALSE(decoder.has_key());
    EXPECT_EQ(decoder.elapse(20ms), KeyDecoder::Status::idle);
    EXPECT_EQ(keys_of(decoder), std::vector<std::string>{esc});
}

TEST(KeyDecoder, ABytePerPollStillMakesOneKeyWhenItComesInTime) {
    KeyDecoder decoder;
    // Each byte comes 40 ms after the one before, so the key takes 160 ms from its first byte to
    // its last. It stays whole only because the wait is counted anew from each byte; counted from
    // the escape, it would run out before the third.
    for (const char c : esc + "[15~") {
        decoder.elapse(40ms);
        decoder.feed(static_cast<std::uint8_t>(c));
    }
    EXPECT_EQ(keys_of(decoder), std::vector<std::string>{esc + "[15~"});
}

// With no sequence waiting there is nothing for the time to end, so even a long pause makes no key
// and leaves the next one as it is.
TEST(KeyDecoder, TimeWithNothingPendingChangesNothing) {
    KeyDecoder decoder;
    EXPECT_EQ(decoder.elapse(1000ms), KeyDecoder::Status::idle);
    decoder.feed('q');
    EXPECT_EQ(keys_of(decoder), std::vector<std::string>{"q"});
}

// The counterpart of keys_of for the other queue. Taking replies leaves the keys in place, so a
// test may empty the two in either order.
std::vector<std::string> replies_of(KeyDecoder& decoder) {
    std::vector<std::string> replies;
    while (decoder.has_reply())
        replies.push_back(decoder.take_reply());
    return replies;
}

struct ReplyCase {
    const char* name;
    std::string bytes;
    // Replies are expected in one form, however they came. An introducer sent as a single C1 byte
    // is given back as its escape pair, so 9B ?62;4c becomes ESC[?62;4c, and a closing 9C becomes
    // ESC and a backslash. Control bytes inside an answer that goes on to its end are left out:
    // "?62;", CR, "4", LF, "c" also gives ESC[?62;4c.
    std::vector<std::string> replies;
    // Compared apart from the replies, so a case fixes the order within each list but not between
    // the two. A C1 sequence given up as a key keeps its bytes: 9B and "1" stay as they came, with
    // no escape put in.
    std::vector<std::string> keys;
};

void PrintTo(const ReplyCase& c, std::ostream* out) {
    *out << c.name;
}

class ReplyTable : public testing::TestWithParam<ReplyCase> {};

// The wait after the bytes settles whatever is still open. ESC _Gi=31;O has begun as an answer and
// so ends up as a reply although its end never came, while ESC _ alone becomes a key.
TEST_P(ReplyTable, SetsAnswersApartFromKeys) {
    const ReplyCase& c = GetParam();
    KeyDecoder decoder;
    decoder.feed(c.bytes);
    decoder.elapse(KeyDecoder::answer_timeout);
    EXPECT_EQ(replies_of(decoder), c.replies);
    EXPECT_EQ(keys_of(decoder), c.keys);
}

// The string terminator that closes the longer answers. It is part of the reply handed out, so the
// expected strings include it.
const std::string st = esc + "\\";
const std::string kitty_ok = esc + "_Gi=31;OK" + st;

// ";1;2;...;n", as long a list of parameters as a terminal may answer with.
std::string long_parameters(int count) {
    // The numbers wrap at 10, so each parameter takes two bytes whatever the count: 20 of them
    // make 40 bytes, with 0 following 9.
    std::string text;
    for (int i = 1; i <= count; ++i)
        text.append(";").append(std::to_string(i % 10));
    return text;
}

// The byte after the introducer decides early. ESC _ opens an answer when G follows, but before x
// it is a key and x is the next one. For control sequences the parameters and the final byte
// decide: ESC[?1;2c is an answer while a bare ESC[c is a key. Length counts as well: ESC[1 with 20
// more parameters and a tilde is 44 bytes, more than a key may have, so it is a reply. An answer
// cut short by an escape or a control byte still goes to the replies, and the byte that cut it is
// read afresh.
INSTANTIATE_TEST_SUITE_P(
    Answers, ReplyTable,
    testing::Values(
        ReplyCase{"kitty_graphics_answer", kitty_ok, {kitty_ok}, {}},
        ReplyCase{"kitty_error_answer",
                  esc + "_Gi=31;EINVAL:bad" + st,
                  {esc + "_Gi=31;EINVAL:bad" + st},
                  {}},
        ReplyCase{"device_attributes", esc + "[?63;1;4c", {esc + "[?63;1;4c"}, {}},
        ReplyCase{"window_pixels", esc + "[4;312;480t", {esc + "[4;312;480t"}, {}},
        ReplyCase{"keys_around_answers",
                  "a" + kitty_ok + "b" + esc + "[?1;2c" + esc + "[A",
                  {kitty_ok, esc + "[?1;2c"},
                  {"a", "b", esc + "[A"}},
        ReplyCase{"alt_underscore_is_a_key", esc + "_x", {}, {esc + "_", "x"}},
        ReplyCase{"alt_underscore_alone", esc + "_", {}, {esc + "_"}},
        ReplyCase{
            "cut_answer_then_key", esc + "_Gi=31" + esc + "[B", {esc + "_Gi=31"}, {esc + "[B"}},
        ReplyCase{"unterminated_answer_times_out", esc + "_Gi=31;O", {esc + "_Gi=31;O"}, {}},
        ReplyCase{"xterm_device_attributes_of_35_bytes",
                  esc + "[?64;1;2;6;9;15;16;17;18;21;22;28c" + "q",
                  {esc + "[?64;1;2;6;9;15;16;17;18;21;22;28c"},
                  {"q"}},
        ReplyCase{"answer_of_300_bytes",
                  esc + "[?62" + long_parameters(74) + "c",
                  {esc + "[?62" + long_parameters(74) + "c"},
                  {}},
        ReplyCase{"long_sequence_without_marker_is_an_answer",
                  esc + "[1" + long_parameters(20) + "~",
                  {esc + "[1" + long_parameters(20) + "~"},
                  {}},
        ReplyCase{"secondary_device_attributes", esc + "[>1;4000;29c", {esc + "[>1;4000;29c"}, {}},
        ReplyCase{"status_answer", esc + "[0n", {esc + "[0n"}, {}},
        ReplyCase{"mode_report", esc + "[?2026;2$y", {esc + "[?2026;2$y"}, {}},
        ReplyCase{"palette_answer_ended_by_st",
                  esc + "]4;255;rgb:eeee/eeee/eeee" + st,
                  {esc + "]4;255;rgb:eeee/eeee/eeee" + st},
                  {}},
        ReplyCase{"palette_answer_ended_by_bel",
                  esc + "]4;255;rgb:eeee/eeee/eeee\a" + "x",
                  {esc + "]4;255;rgb:eeee/eeee/eeee\a"},
                  {"x"}},
        ReplyCase{"capability_answers",
                  esc + "P1+r436f=323536" + st + esc + "P0+r524742" + st,
                  {esc + "P1+r436f=323536" + st, esc + "P0+r524742" + st},
                  {}},
        ReplyCase{
            "version_answer", esc + "P>|kitty(0.26.5)" + st, {esc + "P>|kitty(0.26.5)" + st}, {}},
        ReplyCase{"alt_p_and_alt_bracket_are_keys",
                  esc + "Pq" + esc + "]x",
                  {},
                  {esc + "P", "q", esc + "]", "x"}},
        // A byte no answer holds ends the string at once, and is the key it is.
        ReplyCase{"enter_ends_an_unterminated_answer",
                  esc + "_Gi=31;" + std::string(2000, 'A') + "\r",
                  {esc + "_Gi=31;" + std::string(2000, 'A')},
                  {"\r"}},
        ReplyCase{"shift_right_of_rxvt_is_a_key", esc + "[c", {}, {esc + "[c"}},
        ReplyCase{"control_byte_cuts_a_key", esc + "[1\x03", {}, {esc + "[1", "\x03"}},
        ReplyCase{"control_byte_in_a_cut_answer_is_a_key",
                  esc + "_Gi=31\x03",
                  {esc + "_Gi=31"},
                  {"\x03"}},
        ReplyCase{"kitty_keyboard_key_is_a_key", esc + "[97;5u", {}, {esc + "[97;5u"}}),
    [](const testing::TestParamInfo<ReplyCase>& param) { return std::string(param.param.name); });

// What terminals send unasked, or in forms and with bytes the answers above do not have: none
// of it is a key, while keys around it and the text of a paste are.
INSTANTIATE_TEST_SUITE_P(
    NotKeys, ReplyTable,
    testing::Values(
        ReplyCase{"cursor_report", esc + "[12;40R", {esc + "[12;40R"}, {}},
        ReplyCase{
            "cursor_report_at_row_1_past_the_modifiers", esc + "[1;17R", {esc + "[1;17R"}, {}},
        ReplyCase{"shift_f3_is_a_key", esc + "[1;2R", {}, {esc + "[1;2R"}},
        ReplyCase{"focus_in_and_out", esc + "[I" + esc + "[O", {esc + "[I", esc + "[O"}, {}},
        ReplyCase{"sgr_mouse_press_and_release",
                  esc + "[<0;10;5M" + esc + "[<0;10;5m",
                  {esc + "[<0;10;5M", esc + "[<0;10;5m"},
                  {}},
        ReplyCase{"x10_mouse_report_of_any_bytes",
                  esc + "[M \x21\xff" + "q",
                  {esc + "[M \x21\xff"},
                  {"q"}},
        ReplyCase{"rxvt_mouse_report", esc + "[32;10;5M", {esc + "[32;10;5M"}, {}},
        ReplyCase{"paste_marks_around_keys",
                  esc + "[200~hi\r" + esc + "[201~",
                  {esc + "[200~", esc + "[201~"},
                  {"h", "i", "\r"}},
        ReplyCase{"osc_colour_report",
                  esc + "]11;rgb:0000/0000/0000" + st,
                  {esc + "]11;rgb:0000/0000/0000" + st},
                  {}},
        ReplyCase{"osc_title_report", esc + "]lzarn" + st, {esc + "]lzarn" + st}, {}},
        ReplyCase{"c1_device_attributes", "\x9b?62;4c", {esc + "[?62;4c"}, {}},
        ReplyCase{"c1_status_and_cursor_report",
                  "\x9b"
                  "0n\x9b"
                  "3;4R",
                  {esc + "[0n", esc + "[3;4R"},
                  {}},
        ReplyCase{"c1_kitty_answer_ended_by_c1_st", "\x9fGi=31;OK\x9c", {kitty_ok}, {}},
        ReplyCase{"c1_version_answer",
                  "\x90>|XTerm(379)\x9c"
                  "q",
                  {esc + "P>|XTerm(379)" + st},
                  {"q"}},
        ReplyCase{"c1_key_given_up_stays_as_it_came",
                  "\x9b"
                  "1",
                  {},
                  {"\x9b"
                   "1"}},
        ReplyCase{"lone_c1_string_terminator", "\x9c", {}, {}},
        ReplyCase{"control_bytes_inside_an_answer",
                  esc + "[?62;\r4\nc" + esc + "_Gi=31;\x05OK" + st,
                  {esc + "[?62;4c", kitty_ok},
                  {}}),
    [](const testing::TestParamInfo<ReplyCase>& param) { return std::string(param.param.name); });

// ESC[1;2R can mean row 1, column 2 or Shift+F3, and the bytes alone cannot tell which. The host's
// word decides: the same input is a reply while reports are awaited and a key once they no longer
// are. Without that word only numbers that fit a modifier make a key, which is why ESC[1;17R in
// the table above is a reply.
TEST(KeyDecoder, ACursorReportAwaitedIsNeverAKey) {
    KeyDecoder decoder;
    decoder.await_cursor_reports(true);
    decoder.feed(esc + "[1;2R");
    EXPECT_EQ(replies_of(decoder), std::vector<std::string>{esc + "[1;2R"});
    decoder.await_cursor_reports(false);
    decoder.feed(esc + "[1;2R");
    EXPECT_EQ(keys_of(decoder), std::vector<std::string>{esc + "[1;2R"}) << "Shift+F3";
}

TEST(KeyDecoder, ASequencePastTheBoundIsDroppedWholeAndNoneOfItIsAKey) {
    struct Dropped {
        const char* name;
        std::string sequence;
    };
    // The digits alone fill the bound, so any introducer in front of them takes the sequence past
    // it, whatever value longest_answer has.
    const std::string many(KeyDecoder::longest_answer, '1');
    for (const Dropped& c : {Dropped{"control_sequence", esc + "[?" + many + ";2c"},
                             Dropped{"kitty_answer", esc + "_Gi=31;" + many + st},
                             Dropped{"palette_answer", esc + "]4;" + many + "\a"}}) {
        KeyDecoder decoder;
        // The q follows with no pause, so the decoder has to find the end of a sequence it no
        // longer keeps. If it stopped looking, q would be lost; if it gave up too soon, the
        // leftover digits would turn into keys.
        decoder.feed(c.sequence + "q");
        EXPECT_EQ(replies_of(decoder), std::vector<std::string>{}) << c.name;
        EXPECT_EQ(keys_of(decoder), std::vector<std::string>{"q"}) << c.name;
        // The count covers introducer, content and ending but not the q. For the control sequence
        // that is longest_answer plus 6: three bytes before the digits and three after.
        EXPECT_EQ(decoder.dropped(), c.sequence.size()) << c.name;
    }
}

TEST(KeyDecoder, AnEndlessAnswerIsDroppedUntilItsEndAndKeysAfterItCount) {
    KeyDecoder decoder;
    decoder.feed(esc + "_G");
    // The answer grows past 100,000 bytes without an end, and none of them may come out as a key
    // or a reply, however the input is split between calls.
    for (int i = 0; i < 100; ++i)
        decoder.feed(std::string(1000, 'A'));
    EXPECT_FALSE(decoder.has_key());
    EXPECT_FALSE(decoder.has_reply());
    decoder.feed("\x03"); // Ctrl+C, which no answer holds
    EXPECT_EQ(keys_of(decoder), std::vector<std::string>{"\x03"});
    // The second way out of an endless answer is a pause. Its 5,003 bytes are past the bound, so
    // the timeout gives no reply for them, unlike the 2,008 bytes of the unterminated answer in
    // the table, which are kept.
    decoder.feed(esc + "_G" + std::string(5000, 'A'));
    // Without this wait the q would count as one more byte of the dropped answer, since an answer
    // may hold letters.
    decoder.elapse(KeyDecoder::answer_timeout);
    decoder.feed("q");
    EXPECT_EQ(keys_of(decoder), std::vector<std::string>{"q"}) << "after a pause";
    EXPECT_FALSE(decoder.has_reply());
}

// Bytes that come in pieces, with pauses between them, while an answer is awaited or not.
struct Piece {
    std::string bytes;
    // Zero means the next piece follows at once. After the last piece it means that no time passes
    // before the results are read.
    std::chrono::milliseconds pause_after{0};
};

struct TimedCase {
    const char* name;
    // Matters for input that could still be a key. When true, a lone escape or ESC[0 is held as
    // long as a possible answer; when false, the short key timeout applies. Input that can only be
    // an answer, such as ESC[?64;1;2, outlasts a 300 ms pause either way.
    bool awaiting;
    std::vector<Piece> pieces;
    std::vector<std::string> replies;
    std::vector<std::string> keys;
    // How long a possible answer is held, as the host sets it from the terminal's round trips.
    std::chrono::milliseconds hold = KeyDecoder::answer_timeout;
};

void PrintTo(const TimedCase& c, std::ostream* out) {
    *out << c.name;
}

class TimedTable : public testing::TestWithParam<TimedCase> {};

// Both settings are made before the first byte, so they hold for the whole case. The decoder must
// add up the time over many short elapse calls, and the last step is cut to what is left so that a
// pause is never overshot: with a hold of 100 ms, a pause of 90 must stay below it.
TEST_P(TimedTable, HoldsAnswersAwaitedAndTimesKeysOut) {
    const TimedCase& c = GetParam();
    KeyDecoder decoder;
    decoder.await_answers(c.awaiting);
    decoder.hold_answers_for(c.hold);
    for (const Piece& piece : c.pieces) {
        decoder.feed(piece.bytes);
        // The pause as the host sees it: a few polls with nothing new.
        for (auto left = piece.pause_after; left.count() > 0; left -= 10ms)
            decoder.elapse(std::min(left, std::chrono::milliseconds(10ms)));
    }
    // No time passes here beyond the pauses listed, so input still waiting at this point appears
    // in neither list and the case fails if it expected it.
    EXPECT_EQ(replies_of(decoder), c.replies);
    EXPECT_EQ(keys_of(decoder), c.keys);
}

// The same bytes fall differently by time and setting. With nothing awaited, an escape followed by
// 60 ms is a key, and the "[" and "A" after it are plain keys. While an answer is awaited, the
// escape joins "[?62;4c" even after 300 ms. A shorter hold moves that limit: at 100 ms, a pause of
// 90 still joins "[0n", but a pause of 100 makes the escape a key. A second escape settles the
// first without waiting, so a real Escape press just before an answer is not lost.
INSTANTIATE_TEST_SUITE_P(
    Pauses, TimedTable,
    testing::Values(
        TimedCase{"status_answer_split_while_awaited",
                  true,
                  {{esc + "[0", 80ms}, {"n"}},
                  {esc + "[0n"},
                  {}},
        TimedCase{"split_after_the_escape_while_awaited",
                  true,
                  {{esc, 300ms}, {"[?62;4c"}},
                  {esc + "[?62;4c"},
                  {}},
        TimedCase{"device_attributes_split_after_the_wait",
                  false,
                  {{esc + "[?64;1;2", 300ms}, {";6;9c"}},
                  {esc + "[?64;1;2;6;9c"},
                  {}},
        TimedCase{
            "kitty_answer_split", false, {{esc + "_Gi=31;O", 300ms}, {"K" + st}}, {kitty_ok}, {}},
        TimedCase{"awaited_answer_that_never_ends_is_no_key",
                  true,
                  {{esc + "[0", KeyDecoder::answer_timeout}, {"q"}},
                  {esc + "[0"},
                  {"q"}},
        TimedCase{"escape_key_while_awaited_counts_when_the_answer_comes",
                  true,
                  {{esc, 200ms}, {esc + "[0n"}},
                  {esc + "[0n"},
                  {esc}},
        TimedCase{"escape_key_while_awaited_counts_when_no_answer_comes",
                  true,
                  {{esc, KeyDecoder::answer_timeout}},
                  {},
                  {esc}},
        TimedCase{"escape_key_while_awaited_from_a_near_terminal",
                  true,
                  {{esc, 100ms}},
                  {},
                  {esc},
                  100ms},
        TimedCase{"split_answer_within_a_near_terminals_allowance",
                  true,
                  {{esc, 90ms}, {"[0n"}},
                  {esc + "[0n"},
                  {},
                  100ms},
        TimedCase{"escape_key_when_nothing_is_awaited",
                  false,
                  {{esc, 60ms}, {"[A"}},
                  {},
                  {esc, "[", "A"}},
        TimedCase{"partial_key_when_nothing_is_awaited",
                  false,
                  {{esc + "[1;", 60ms}, {"5A"}},
                  {},
                  {esc + "[1;", "5", "A"}},
        TimedCase{"keys_are_whole_keys_while_awaited",
                  true,
                  {{esc + "[A" + esc + "x" + "q"}},
                  {},
                  {esc + "[A", esc + "x", "q"}}),
    [](const testing::TestParamInfo<TimedCase>& test) { return std::string(test.param.name); });

} // namespace
