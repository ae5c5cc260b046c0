#include "console/terminal/key_decoder.h"

namespace console {
namespace {

bool in(std::uint8_t byte, int low, int high) {
    return byte >= low && byte <= high;
}

constexpr std::uint8_t escape = 0x1B;

// Device attributes (ESC [ ? ... c) and window reports (ESC [ ... t): no key ends so.
bool is_csi_reply(const std::string& sequence) {
    if (sequence.size() < 3 || sequence[1] != '[') return false;
    return sequence.back() == 't' || sequence.back() == 'n' ||
           (sequence.back() == 'c' && sequence[2] == '?');
}

} // namespace

KeyDecoder::Status KeyDecoder::feed(std::string_view bytes) {
    for (const char c : bytes)
        feed(static_cast<std::uint8_t>(c));
    return status();
}

KeyDecoder::Status KeyDecoder::feed(std::uint8_t byte) {
    waited_ = std::chrono::microseconds{0};
    if (state_ == State::apc || state_ == State::apc_escape) {
        apc_byte(byte);
        return status();
    }
    if (state_ != State::ground && pending_.size() >= longest_sequence) {
        give_up_and_refeed(byte);
        return status();
    }
    switch (state_) {
    case State::ground:
        ground_byte(byte);
        break;
    case State::escape:
        if (byte == '[') {
            pending_ += static_cast<char>(byte);
            state_ = State::csi;
        } else if (byte == 'O') {
            pending_ += static_cast<char>(byte);
            state_ = State::ss3;
        } else if (byte == '_') {
            pending_ += static_cast<char>(byte);
            state_ = State::apc_intro;
        } else if (byte == escape) {
            // ESC ESC: the first was the Escape key itself.
            give_up_and_refeed(byte);
        } else if (in(byte, 0xC2, 0xF4)) {
            alt_ = true;
            ground_byte(byte); // reads the character on top of the pending ESC
        } else {
            pending_ += static_cast<char>(byte);
            complete();
        }
        break;
    case State::csi:
        if (byte == '[' && pending_.size() == 2) {
            pending_ += static_cast<char>(byte);
            state_ = State::linux_function;
        } else if (in(byte, 0x20, 0x3F)) {
            pending_ += static_cast<char>(byte);
        } else if (in(byte, 0x40, 0x7E)) {
            pending_ += static_cast<char>(byte);
            complete();
        } else {
            give_up_and_refeed(byte);
        }
        break;
    case State::ss3:
        // Some terminals put modifiers before the final byte: ESC O 1 ; 5 P.
        if (in(byte, 0x30, 0x3F)) {
            pending_ += static_cast<char>(byte);
        } else if (in(byte, 0x40, 0x7E)) {
            pending_ += static_cast<char>(byte);
            complete();
        } else {
            give_up_and_refeed(byte);
        }
        break;
    case State::linux_function:
        if (in(byte, 0x40, 0x7E)) {
            pending_ += static_cast<char>(byte);
            complete();
        } else {
            give_up_and_refeed(byte);
        }
        break;
    case State::apc_intro:
        if (byte == 'G') {
            pending_ += static_cast<char>(byte);
            state_ = State::apc;
        } else {
            give_up_and_refeed(byte);
        }
        break;
    case State::apc:
    case State::apc_escape:
        break; // taken above
    case State::utf8:
        if (in(byte, next_low_, next_high_)) {
            pending_ += static_cast<char>(byte);
            next_low_ = 0x80;
            next_high_ = 0xBF;
            if (--continuation_left_ == 0) complete();
        } else {
            give_up_and_refeed(byte);
        }
        break;
    }
    return status();
}

void KeyDecoder::ground_byte(std::uint8_t byte) {
    const auto utf8 = [&](int continuations, std::uint8_t low, std::uint8_t high) {
        if (!alt_) pending_.clear();
        pending_ += static_cast<char>(byte);
        state_ = State::utf8;
        continuation_left_ = continuations;
        next_low_ = low;
        next_high_ = high;
    };
    // The first continuation byte's range rules out overlong forms and surrogates.
    if (byte == escape) {
        begin(State::escape, byte);
    } else if (in(byte, 0xC2, 0xDF)) {
        utf8(1, 0x80, 0xBF);
    } else if (byte == 0xE0) {
        utf8(2, 0xA0, 0xBF);
    } else if (byte == 0xED) {
        utf8(2, 0x80, 0x9F);
    } else if (in(byte, 0xE1, 0xEF)) {
        utf8(2, 0x80, 0xBF);
    } else if (byte == 0xF0) {
        utf8(3, 0x90, 0xBF);
    } else if (byte == 0xF4) {
        utf8(3, 0x80, 0x8F);
    } else if (in(byte, 0xF1, 0xF3)) {
        utf8(3, 0x80, 0xBF);
    } else {
        // A plain byte, a control key, or a byte that starts no valid character: one key each.
        pending_.assign(1, static_cast<char>(byte));
        complete();
    }
}

void KeyDecoder::apc_byte(std::uint8_t byte) {
    if (state_ == State::apc_escape && byte != '\\') {
        // Not the terminator: the answer was cut short, and this ESC begins something new.
        pending_.pop_back();
        complete_reply();
        begin(State::escape, escape);
        feed(byte);
        return;
    }
    pending_ += static_cast<char>(byte);
    if (state_ == State::apc_escape) {
        complete_reply();
    } else if (byte == escape) {
        state_ = State::apc_escape;
    } else if (pending_.size() >= longest_reply) {
        // Its rest, up to the terminator, is still the terminal's answer and never keys.
        replies_.push_back(std::move(pending_));
        pending_.clear();
    }
}

KeyDecoder::Status KeyDecoder::elapse(std::chrono::microseconds elapsed) {
    if (state_ == State::ground) return status();
    waited_ += elapsed;
    if (waited_ < escape_timeout) return status();
    if (state_ == State::apc || state_ == State::apc_escape) {
        complete_reply();
    } else {
        complete();
    }
    return status();
}

std::string KeyDecoder::take_reply() {
    if (replies_.empty()) return {};
    std::string reply = std::move(replies_.front());
    replies_.pop_front();
    return reply;
}

void KeyDecoder::complete_reply() {
    // Empty when a long answer's last piece went out just before its end.
    if (!pending_.empty()) replies_.push_back(std::move(pending_));
    pending_.clear();
    state_ = State::ground;
    alt_ = false;
    waited_ = std::chrono::microseconds{0};
}

std::string KeyDecoder::take_key() {
    if (keys_.empty()) return {};
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

void KeyDecoder::begin(State state, std::uint8_t byte) {
    state_ = state;
    pending_.assign(1, static_cast<char>(byte));
}

void KeyDecoder::complete() {
    if (state_ == State::csi && is_csi_reply(pending_)) {
        complete_reply();
        return;
    }
    if (!pending_.empty()) keys_.push_back(std::move(pending_));
    pending_.clear();
    state_ = State::ground;
    alt_ = false;
    waited_ = std::chrono::microseconds{0};
}

void KeyDecoder::give_up_and_refeed(std::uint8_t byte) {
    complete();
    ground_byte(byte);
}

} // namespace console
