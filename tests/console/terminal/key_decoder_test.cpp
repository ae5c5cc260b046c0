#include "console/terminal/key_decoder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using console::KeyDecoder;
using namespace std::chrono_literals;

std::vector<std::string> keys_of(KeyDecoder& decoder) {
    std::vector<std::string> keys;
    while (decoder.has_key())
        keys.push_back(decoder.take_key());
    return keys;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;
    KeyDecoder::Status after = KeyDecoder::Status::idle;
};

// Test names and failure messages show the case's name, not its bytes in memory.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class KeyTable : public testing::TestWithParam<Case> {};

TEST_P(KeyTable, GivesEachKeyWhole) {
    const Case& c = GetParam();
    KeyDecoder decoder;
    EXPECT_EQ(decoder.feed(c.bytes), c.after);
    EXPECT_EQ(keys_of(decoder), c.keys);
}

const std::string esc = "\x1b";
const auto need_more = KeyDecoder::Status::need_more;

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
                    Case{"control_byte_breaks_csi", esc + "[1\x03", {esc + "[1", "\x03"}},
                    Case{"lone_escape_waits", esc, {}, need_more},
                    Case{"partial_csi_waits", esc + "[1;", {}, need_more},
                    Case{"partial_character_waits", "a\xe2\x96", {"a"}, need_more}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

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
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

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
    for (const char c : esc + "[15~") {
        decoder.elapse(40ms);
        decoder.feed(static_cast<std::uint8_t>(c));
    }
    EXPECT_EQ(keys_of(decoder), std::vector<std::string>{esc + "[15~"});
}

TEST(KeyDecoder, TimeWithNothingPendingChangesNothing) {
    KeyDecoder decoder;
    EXPECT_EQ(decoder.elapse(1000ms), KeyDecoder::Status::idle);
    decoder.feed('q');
    EXPECT_EQ(keys_of(decoder), std::vector<std::string>{"q"});
}

TEST(KeyDecoder, ARunawaySequenceIsCutAtItsLimit) {
    KeyDecoder decoder;
    decoder.feed(esc + "[" + std::string(100, '1'));
    const auto keys = keys_of(decoder);
    ASSERT_FALSE(keys.empty());
    for (const auto& key : keys)
        EXPECT_LE(key.size(), KeyDecoder::longest_sequence);
}

std::vector<std::string> replies_of(KeyDecoder& decoder) {
    std::vector<std::string> replies;
    while (decoder.has_reply())
        replies.push_back(decoder.take_reply());
    return replies;
}

struct ReplyCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> replies;
    std::vector<std::string> keys;
};

void PrintTo(const ReplyCase& c, std::ostream* out) {
    *out << c.name;
}

class ReplyTable : public testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyTable, SetsAnswersApartFromKeys) {
    const ReplyCase& c = GetParam();
    KeyDecoder decoder;
    decoder.feed(c.bytes);
    decoder.elapse(KeyDecoder::escape_timeout);
    EXPECT_EQ(replies_of(decoder), c.replies);
    EXPECT_EQ(keys_of(decoder), c.keys);
}

const std::string st = esc + "\\";
const std::string kitty_ok = esc + "_Gi=31;OK" + st;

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
        // Cut or timed out just after a whole piece: no empty reply follows it.
        ReplyCase{"cut_after_a_whole_piece",
                  esc + "_G" + std::string(253, 'A') + esc + "[B",
                  {esc + "_G" + std::string(253, 'A')},
                  {esc + "[B"}},
        ReplyCase{"timed_out_after_a_whole_piece",
                  esc + "_G" + std::string(253, 'A'),
                  {esc + "_G" + std::string(253, 'A')},
                  {}},
        ReplyCase{"csi_c_without_question_mark_is_a_key", esc + "[c", {}, {esc + "[c"}}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST(KeyDecoder, ARunawayAnswerIsCutAtItsLimitAndStaysAnAnswer) {
    KeyDecoder decoder;
    decoder.feed(esc + "_G" + std::string(1000, 'A') + st + "q");
    EXPECT_EQ(keys_of(decoder), std::vector<std::string>{"q"});
    std::size_t replied = 0;
    while (decoder.has_reply()) {
        const std::string reply = decoder.take_reply();
        EXPECT_LE(reply.size(), KeyDecoder::longest_reply);
        replied += reply.size();
    }
    EXPECT_EQ(replied, 1005u) << "every byte of it";
}

} // namespace
