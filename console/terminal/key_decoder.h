#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

namespace console {

// Turns the bytes a terminal sends into whole keys: a plain byte, a UTF-8 character, an escape
// sequence (CSI, SS3, the Linux console's ESC [ [ x) or Alt+key (ESC then a key) each count as
// one key, whose text is the bytes it came in. It is fed bytes and the time that passed; it
// never reads a clock or a file, so a test can drive it exactly.
//
// What the terminal answers to a question is set apart as a reply, never a key: the kitty
// graphics answer (ESC _ G ... ESC \), the device attributes (ESC [ ? ... c) and window reports
// (ESC [ ... t), none of which any key sends.
class KeyDecoder {
  public:
    // A lone ESC with no follow-up byte for this long is the Escape key, not a sequence start.
    static constexpr std::chrono::milliseconds escape_timeout{50};
    // Longer than any sequence a terminal sends as one key; past it the bytes stand as they are.
    static constexpr std::size_t longest_sequence = 32;
    // An answer longer than this comes in pieces of this length, each a reply.
    static constexpr std::size_t longest_reply = 256;

    enum class Status {
        idle,      // nothing half-read
        need_more, // a sequence or character has begun and is not complete yet
    };

    Status feed(std::uint8_t byte);
    Status feed(std::string_view bytes);
    // Time passed since the last byte or the last call; a partial key that waited long enough
    // is given up on and becomes a key as it stands.
    Status elapse(std::chrono::microseconds elapsed);

    bool has_key() const { return !keys_.empty(); }
    // The oldest complete key's text; empty when there is none.
    std::string take_key();

    bool has_reply() const { return !replies_.empty(); }
    // The oldest reply from the terminal, whole; empty when there is none.
    std::string take_reply();

  private:
    // apc_intro: ESC _ read, which is Alt+_ unless a G follows; apc: the kitty graphics answer,
    // apc_escape: an ESC inside it, the start of its terminator.
    enum class State { ground, escape, csi, linux_function, ss3, utf8, apc_intro, apc, apc_escape };

    void begin(State state, std::uint8_t byte);
    void complete();
    void complete_reply();
    void apc_byte(std::uint8_t byte);
    void give_up_and_refeed(std::uint8_t byte);
    Status status() const { return state_ == State::ground ? Status::idle : Status::need_more; }
    void ground_byte(std::uint8_t byte);

    State state_ = State::ground;
    std::string pending_;
    int continuation_left_ = 0;
    std::uint8_t next_low_ = 0x80; // the range the next continuation byte must lie in
    std::uint8_t next_high_ = 0xBF;
    bool alt_ = false; // the UTF-8 character being read follows an ESC
    std::chrono::microseconds waited_{0};
    std::deque<std::string> keys_;
    std::deque<std::string> replies_;
};

} // namespace console
