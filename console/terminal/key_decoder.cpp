#include "console/terminal/key_decoder.h"

#include <vector>

namespace console {
namespace {

bool in(std::uint8_t byte, int low, int high) {
    return byte >= low && byte <= high;
}

constexpr std::uint8_t escape = 0x1B;
constexpr std::uint8_t bell = 0x07;
constexpr std::uint8_t delete_byte = 0x7F;
constexpr std::uint8_t string_terminator = 0x9C; // ST's 8-bit form

// Whether the byte after ESC _, ESC P or ESC ] begins one of the answers terminals send: the
// kitty graphics answer (ESC _ G), XTGETTCAP, XTVERSION and DECRQSS answers (ESC P 1 + r,
// ESC P > |, ESC P ! |), palette and other OSC answers (ESC ] 4 ;), window title reports (ESC ] l).
bool begins_string(char intro, std::uint8_t byte) {
    switch (intro) {
    case '_':
        return byte == 'G';
    case 'P':
        return in(byte, 0x30, 0x3F) || byte == '!';
    default:
        return in(byte, '0', '9') || byte == 'l' || byte == 'L';
    }
}

// The ESC-led form of an 8-bit introducer: CSI, SS3, and the strings DCS, SOS, OSC, PM, APC.
char seven_bit_form(std::uint8_t byte) {
    switch (byte) {
    case 0x9B:
        return '[';
    case 0x8F:
        return 'O';
    case 0x90:
        return 'P';
    case 0x98:
        return 'X';
    case 0x9D:
        return ']';
    case 0x9E:
        return '^';
    case 0x9F:
        return '_';
    default:
        return 0;
    }
}

// The numbers of a control sequence's body ("12;40"), as far as they are plain digits and
// semicolons; empty otherwise.
std::vector<int> numbers_of(std::string_view body) {
    std::vector<int> numbers{0};
    for (const char c : body) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c < '0' || c > '9') {
            return {};
        } else if (numbers.back() < 100000) {
            numbers.back() = numbers.back() * 10 + (c - '0');
        }
    }
    return numbers;
}

} // namespace

KeyDecoder::Status KeyDecoder::feed(std::string_view bytes) {
    for (const char c : bytes)
        feed(static_cast<std::uint8_t>(c));
    return status();
}

KeyDecoder::Status KeyDecoder::feed(std::uint8_t byte) {
    waited_ = std::chrono::microseconds{0};
    switch (state_) {
    case State::ground:
        ground_byte(byte);
        break;
    case State::escape:
        escape_byte(byte);
        break;
    case State::csi:
        if (!control_inside(byte)) csi_byte(byte);
        break;
    case State::mouse:
        add(byte); // any byte: the report's button and position, each plus 32
        if (--mouse_left_ == 0) complete_reply();
        break;
    case State::ss3:
    case State::linux_function:
        // Some terminals put modifiers before SS3's final byte: ESC O 1 ; 5 P. They leave room
        // for that final byte within the longest key.
        if (state_ == State::ss3 && in(byte, 0x30, 0x3F) && pending_.size() + 1 < longest_key) {
            add(byte);
        } else if (in(byte, 0x40, 0x7E)) {
            add(byte);
            complete();
        } else {
            give_up_and_refeed(byte);
        }
        break;
    case State::string_intro:
        if (begins_string(pending_[1], byte)) {
            add(byte);
            state_ = State::string;
        } else {
            give_up_and_refeed(byte);
        }
        break;
    case State::string:
        if (!control_inside(byte)) string_byte(byte);
        break;
    case State::string_escape:
        string_byte(byte);
        break;
    case State::utf8:
        if (in(byte, next_low_, next_high_)) {
            add(byte);
            next_low_ = 0x80;
            next_high_ = 0xBF;
            if (--continuation_left_ == 0) complete();
        } else {
            // A byte that cannot go on a character is one of its own, never an introducer.
            give_up();
            ground_byte(byte, false);
        }
        break;
    }
    return status();
}

void KeyDecoder::escape_byte(std::uint8_t byte) {
    if (byte == '[') {
        add(byte);
        state_ = State::csi;
    } else if (byte == 'O') {
        add(byte);
        state_ = State::ss3;
    } else if (byte == '_' || byte == 'P' || byte == ']') {
        add(byte);
        state_ = State::string_intro;
    } else if (byte == escape) {
        // ESC ESC: the first was the Escape key itself.
        give_up_and_refeed(byte);
    } else if (in(byte, 0xC2, 0xF4)) {
        alt_ = true;
        ground_byte(byte); // reads the character on top of the pending ESC
    } else {
        add(byte);
        complete();
    }
}

void KeyDecoder::csi_byte(std::uint8_t byte) {
    if (byte == '[' && pending_.size() == 2) {
        add(byte);
        state_ = State::linux_function;
    } else if (in(byte, 0x20, 0x3F)) {
        add(byte); // parameters and intermediates, however many
    } else if (in(byte, 0x40, 0x7E)) {
        add(byte);
        if (pending_ == "\x1b[M") {
            // A mouse report in its oldest form: three bytes of any value follow.
            state_ = State::mouse;
            mouse_left_ = 3;
            return;
        }
        complete();
    } else {
        give_up_and_refeed(byte);
    }
}

bool KeyDecoder::control_inside(std::uint8_t byte) {
    if (dropping_ || byte == escape || (byte >= 0x20 && byte != delete_byte)) return false;
    if (state_ != State::csi && byte == bell) return false; // ends a string
    // Part of the sequence if it goes on; where it is given up, it is cut here instead.
    if (pending_.size() < longest_answer) control_at_.push_back(pending_.size());
    add(byte);
    return true;
}

void KeyDecoder::string_byte(std::uint8_t byte) {
    if (state_ == State::string_escape) {
        if (byte == '\\') {
            add(byte);
            complete_reply();
            return;
        }
        // Not the terminator: the answer was cut short, and this ESC begins something new.
        if (dropping_) {
            --dropped_;
        } else {
            pending_.pop_back();
        }
        give_up();
        begin(State::escape, escape);
        escape_byte(byte);
        return;
    }
    if (byte == escape) {
        add(byte);
        state_ = State::string_escape;
    } else if (byte == bell) {
        add(byte); // xterm ends its OSC answers so when asked so
        complete_reply();
    } else if (byte == string_terminator) {
        add(escape);
        add('\\');
        complete_reply();
    } else if (in(byte, 0x20, 0x7E)) {
        add(byte);
    } else if (dropping_) {
        // Past any answer's length, a control byte is taken for what ends it, and is the key
        // it is (Enter, Ctrl+C, ...): an endless string never swallows those.
        complete_reply();
        ground_byte(byte);
    } else {
        // No answer holds a non-ASCII byte: the string was cut, and the byte is a key.
        give_up_and_refeed(byte);
    }
}

bool KeyDecoder::c1_byte(std::uint8_t byte) {
    if (byte == string_terminator) {
        ++dropped_; // a string's end without its start
        return true;
    }
    const char form = seven_bit_form(byte);
    if (form == 0) return false;
    begin(State::escape, escape);
    c1_ = byte;
    add(static_cast<std::uint8_t>(form));
    state_ = form == '[' ? State::csi : form == 'O' ? State::ss3 : State::string;
    return true;
}

void KeyDecoder::ground_byte(std::uint8_t byte, bool introducers) {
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
    } else if (introducers && c1_byte(byte)) {
        return;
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

void KeyDecoder::add(std::uint8_t byte) {
    if (!dropping_ && pending_.size() >= longest_answer) {
        // Read on to its end, but kept no longer: none of it becomes a key or a reply.
        dropping_ = true;
        dropped_ += pending_.size();
        pending_.clear();
        control_at_.clear();
    }
    if (dropping_) {
        ++dropped_;
    } else {
        pending_ += static_cast<char>(byte);
    }
}

bool KeyDecoder::answer_shaped() const {
    if (dropping_ || state_ == State::string || state_ == State::string_escape ||
        state_ == State::mouse)
        return true;
    if (state_ != State::csi) return false;
    if (pending_.size() > longest_key) return true;
    // A private marker first (ESC [ ? 64 ; 1 c, ESC [ > 1 ; 2 c, the mouse's ESC [ < 0 ; 1 ; 1 M),
    // an intermediate byte (ESC [ ? 2026 ; 2 $ y), or a final byte no key ends in (reports: t,
    // status: n, x, y).
    if (pending_.size() > 2 && in(static_cast<std::uint8_t>(pending_[2]), '<', '?')) return true;
    for (std::size_t i = 2; i + 1 < pending_.size(); ++i)
        if (in(static_cast<std::uint8_t>(pending_[i]), 0x20, 0x2F)) return true;
    const char final = pending_.back();
    return final == 't' || final == 'n' || final == 'x' || final == 'y' || report_shaped();
}

bool KeyDecoder::report_shaped() const {
    if (pending_.size() < 3) return false;
    const char final = pending_.back();
    const std::string_view body = std::string_view(pending_).substr(2, pending_.size() - 3);
    // Focus in and out, and the marks before and after a paste.
    if ((final == 'I' || final == 'O') && body.empty()) return true;
    if (final == '~' && (body == "200" || body == "201")) return true;
    const std::vector<int> numbers = numbers_of(body);
    // A mouse report as rxvt writes it: ESC [ button ; column ; row M.
    if (final == 'M') return numbers.size() == 3;
    if (final != 'R' || numbers.size() != 2) return false;
    // A cursor position report, unless unasked at row 1, where it is F3 with a modifier.
    return cursor_reports_ || numbers[0] != 1 || numbers[1] < 2 || numbers[1] > 16;
}

KeyDecoder::Status KeyDecoder::elapse(std::chrono::microseconds elapsed) {
    if (state_ == State::ground) return status();
    waited_ += elapsed;
    const bool held = answer_shaped() || (held_ && state_ != State::ss3 && state_ != State::utf8);
    if (waited_ < (held ? answer_hold_ : escape_timeout)) return status();
    const std::chrono::microseconds waited = waited_;
    give_up();
    // What was read again after a cut came as long ago as the rest.
    if (state_ != State::ground) return elapse(waited);
    return status();
}

void KeyDecoder::give_up() {
    // A half-read answer never becomes a key; a lone ESC is the Escape key all the same.
    const bool held =
        held_ && state_ != State::escape && state_ != State::ss3 && state_ != State::utf8;
    // Cut at its first control byte, which is a key, and the rest read again after it.
    std::string rest;
    if (!control_at_.empty()) {
        rest = pending_.substr(control_at_.front());
        pending_.resize(control_at_.front());
        control_at_.clear();
    }
    if (answer_shaped() || held) {
        complete_reply();
    } else {
        complete();
    }
    for (const char c : rest)
        feed(static_cast<std::uint8_t>(c));
}

void KeyDecoder::drop_controls() {
    // From the last, so that the places before stay right.
    for (auto at = control_at_.rbegin(); at != control_at_.rend(); ++at)
        pending_.erase(*at, 1);
    dropped_ += control_at_.size();
    control_at_.clear();
}

std::string KeyDecoder::take_reply() {
    if (replies_.empty()) return {};
    std::string reply = std::move(replies_.front());
    replies_.pop_front();
    return reply;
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
    held_ = awaiting_;
}

void KeyDecoder::complete() {
    drop_controls();
    if (answer_shaped()) {
        complete_reply();
        return;
    }
    if (c1_ != 0 && pending_.size() >= 2) {
        // Given up as a key: in the bytes it came as.
        pending_.replace(0, 2, 1, static_cast<char>(c1_));
    }
    if (!pending_.empty()) keys_.push_back(std::move(pending_));
    reset();
}

void KeyDecoder::complete_reply() {
    drop_controls();
    if (!dropping_ && !pending_.empty()) replies_.push_back(std::move(pending_));
    reset();
}

void KeyDecoder::reset() {
    pending_.clear();
    state_ = State::ground;
    alt_ = false;
    held_ = false;
    dropping_ = false;
    c1_ = 0;
    control_at_.clear();
    mouse_left_ = 0;
    waited_ = std::chrono::microseconds{0};
}

void KeyDecoder::give_up_and_refeed(std::uint8_t byte) {
    give_up();
    ground_byte(byte);
}

} // namespace console
