#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// Turns the bytes a terminal sends into whole keys: a plain byte, a UTF-8 character, an escape
// sequence (CSI, SS3, the Linux console's ESC [ [ x) or Alt+key (ESC then a key) each count as
// one key, whose text is the bytes it came in. It is fed bytes and the time that passed; it
// never reads a clock or a file, so a test can drive it exactly.
//
// What the terminal sends of its own accord or answers to a question is set apart as a reply,
// never a key: strings (ESC _ G ..., ESC P ..., ESC ] ... ended by ESC \ or BEL), control
// sequences of a shape no key has (a private marker such as ESC [ ? or ESC [ <, an
// intermediate byte, a final t n x y, or more bytes than any key), cursor position reports,
// focus and mouse reports, and the marks around a paste (the paste itself is keys). Their 8-bit
// forms (CSI as the byte 9B, ST as 9C, ...) are the same replies, written as the 7-bit forms.
// A control byte inside a sequence that goes on is part of it, as terminals read them; where
// the sequence is given up instead, the control byte is the key it is. A sequence past
// `longest_answer` is read to its end and dropped whole.
class KeyDecoder {
  public:
    // A lone ESC with no follow-up byte for this long is the Escape key, not a sequence start.
    static constexpr std::chrono::milliseconds escape_timeout{50};
    // A sequence begun while an answer is awaited, or one that can only be an answer, is held
    // this long after its last byte before it is given up on; then it is an answer cut short
    // (a lone ESC, the Escape key). Less where the terminal has shown that its answers come
    // sooner (`hold_answers_for`).
    static constexpr std::chrono::milliseconds answer_timeout{1000};
    // No key is longer than this; a longer sequence is an answer.
    static constexpr std::size_t longest_key = 32;
    // Longer than any answer a terminal sends; past it a sequence is dropped whole.
    static constexpr std::size_t longest_answer = 4096;

    enum class Status {
        idle,      // nothing half-read
        need_more, // a sequence or character has begun and is not complete yet
    };

    Status feed(std::uint8_t byte);
    Status feed(std::string_view bytes);
    // Time passed since the last byte or the last call, in which nothing came. A partial key
    // that waited long enough is given up on and becomes a key as it stands; a partial answer
    // becomes a reply cut short, never a key.
    Status elapse(std::chrono::microseconds elapsed);

    // While on, what begins with ESC may be the answer awaited: it is held (see
    // `answer_timeout`), and the Escape key's short timeout does not apply to it.
    void await_answers(bool on) { awaiting_ = on; }
    // How long a possible answer is held: a terminal whose answers come in milliseconds has
    // the Escape key end a run at once, though an answer is owed.
    void hold_answers_for(std::chrono::milliseconds hold) { answer_hold_ = hold; }
    // While on, a cursor position report (ESC [ row ; column R) is taken as one even where it
    // has the shape of a key: at row 1 it reads as F3 with a modifier.
    void await_cursor_reports(bool on) { cursor_reports_ = on; }
    // A sequence is half-read that is held as a possible answer.
    bool holding_answer() const { return state_ != State::ground && held_; }

    bool has_key() const { return !keys_.empty(); }
    // The oldest complete key's text; empty when there is none.
    std::string take_key();

    bool has_reply() const { return !replies_.empty(); }
    // The oldest reply from the terminal, whole; empty when there is none.
    std::string take_reply();

    // Bytes dropped so far: of sequences past `longest_answer`, control bytes inside sequences
    // that went on to their ends, string terminators without a string.
    std::size_t dropped() const { return dropped_; }

  private:
    // string_intro: ESC _, ESC P or ESC ] read, which is an Alt key unless the byte after it
    // begins an answer; string: an answer up to its terminator, string_escape: an ESC inside
    // it, the start of the terminator.
    enum class State {
        ground,
        escape,
        csi,
        linux_function,
        ss3,
        utf8,
        string_intro,
        string,
        string_escape,
        mouse // the three bytes after ESC [ M
    };

    void escape_byte(std::uint8_t byte);
    void csi_byte(std::uint8_t byte);
    void string_byte(std::uint8_t byte);
    // `introducers`: whether an 8-bit introducer (CSI as 9B, ...) begins a sequence here.
    void ground_byte(std::uint8_t byte, bool introducers = true);
    bool c1_byte(std::uint8_t byte);
    bool control_inside(std::uint8_t byte);
    void add(std::uint8_t byte);
    void begin(State state, std::uint8_t byte);
    void complete();
    void give_up();
    void complete_reply();
    void reset();
    void give_up_and_refeed(std::uint8_t byte);
    void drop_controls();
    bool answer_shaped() const;
    bool report_shaped() const;
    Status status() const { return state_ == State::ground ? Status::idle : Status::need_more; }

    State state_ = State::ground;
    std::string pending_;
    int continuation_left_ = 0;
    std::uint8_t next_low_ = 0x80; // the range the next continuation byte must lie in
    std::uint8_t next_high_ = 0xBF;
    bool alt_ = false;      // the UTF-8 character being read follows an ESC
    bool awaiting_ = false; // an answer is awaited
    bool held_ = false;     // the pending sequence is held as a possible answer
    std::chrono::milliseconds answer_hold_ = answer_timeout;
    bool dropping_ = false; // the pending sequence passed `longest_answer`: none of it is kept
    bool cursor_reports_ = false; // a cursor position report is awaited
    std::uint8_t c1_ = 0;         // the 8-bit introducer the pending sequence came with; 0: none
    std::vector<std::size_t> control_at_; // where control bytes are inside the pending sequence
    int mouse_left_ = 0;
    std::size_t dropped_ = 0;
    std::chrono::microseconds waited_{0};
    std::deque<std::string> keys_;
    std::deque<std::string> replies_;
};

} // namespace console
