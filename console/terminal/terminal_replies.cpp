#include "console/terminal/terminal_replies.h"

#include "console/terminal/sequences.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace console {
namespace {

struct Question {
    std::string_view text;
    bool to_console;     // the Linux console takes it without printing it
    bool to_multiplexer; // tmux and GNU screen take it leaving no trace
    bool about_colours;  // asked only where the colours are in doubt
    bool about_pictures; // asked only by a program that draws pictures
};

constexpr std::string_view device_attributes_request = "\x1b[c";
constexpr std::string_view cursor_position_on_row_2 = "\x1b[2H\x1b[6n";
// On the alternate screen, before anything is drawn: the cursor's place asked at the start of
// row 2, since at row 1 the answer has the shape of a function key's; where the locale says
// UTF-8, after an e acute there, erased at once.
constexpr std::string_view utf8_probe = "\x1b[2H\xc3\xa9\x1b[6n\x1b[2H\x1b[K";

// Control sequences, which every terminal takes without a trace; the first round. Linux
// consoles before 5.10 print the final byte of a sequence with a private marker they do not
// know, and the console is no multiplexer: it is not asked what it is.
constexpr Question first_round[] = {
    {"\x1b[>q", false, true, false, false},
    {window_pixels_request, true, true, false, true},
    {status_request, true, true, false, true},
};

// Strings; the second round. The kitty query names image 31, a one-pixel image the terminal
// only checks, never keeps. Some terminals take kitty images but not edits of them: image 7530,
// one pixel, is sent unseen, edited with an answer asked for, and deleted. Colour 255 of the
// palette exists only in a terminal of 256 colours; XTGETTCAP asks for terminfo's Co and RGB (in
// hex) where the terminal allows it.
constexpr Question second_round[] = {
    {"\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\", false, false, false, true},
    {"\x1b_Ga=t,q=2,i=7530,s=1,v=1,t=d,f=24;AAAA\x1b\\"
     "\x1b_Ga=f,r=1,i=7530,x=0,y=0,s=1,v=1,t=d,f=24;AAAA\x1b\\"
     "\x1b_Ga=d,d=I,q=2,i=7530\x1b\\",
     false, false, false, true},
    {"\x1b]4;255;?\x1b\\", false, true, true, false},
    {"\x1bP+q436f\x1b\\", false, false, true, false},
    {"\x1bP+q524742\x1b\\", false, false, true, false},
};

template <std::size_t count>
std::string asked(const Question (&questions)[count], const Asking& where) {
    std::string query;
    for (const Question& question : questions) {
        if (where.linux_console && !question.to_console) continue;
        if (where.multiplexer && !question.to_multiplexer) continue;
        if (question.about_colours && !where.colours) continue;
        if (question.about_pictures && !where.pictures) continue;
        query += question.text;
    }
    return query;
}

constexpr int most_colours = 1 << 24;

// The numbers between "ESC [ <prefix>" and the final byte, separated by ';'.
std::vector<int> parameters(std::string_view body) {
    std::vector<int> numbers{0};
    for (const char c : body) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9') {
            numbers.back() = numbers.back() * 10 + (c - '0');
            if (numbers.back() > 100000) numbers.back() = 100000;
        } else {
            return {};
        }
    }
    return numbers;
}

// The string's text between its introducer and its terminator (ESC \ or BEL).
std::string_view string_body(std::string_view reply, std::string_view intro) {
    if (!reply.starts_with(intro)) return {};
    reply.remove_prefix(intro.size());
    if (reply.ends_with(string_terminator)) {
        reply.remove_suffix(string_terminator.size());
    } else if (reply.ends_with('\a')) {
        reply.remove_suffix(1);
    } else {
        return {}; // cut short
    }
    return reply;
}

void device_attributes(TerminalAnswers& answers, std::string_view reply) {
    const std::vector<int> numbers = parameters(reply.substr(3, reply.size() - 4));
    // The first number is the terminal's class; the features follow, 4 being sixels.
    for (std::size_t i = 1; i < numbers.size(); ++i)
        if (numbers[i] == 4) answers.sixel = true;
    answers.complete = true;
}

// ESC [ row ; column R.
void cursor_report(TerminalAnswers& answers, std::string_view reply) {
    const std::vector<int> numbers = parameters(reply.substr(2, reply.size() - 3));
    if (numbers.size() == 2 && numbers[1] > 0) answers.cursor_column = numbers[1];
}

void window_report(TerminalAnswers& answers, std::string_view reply) {
    const std::vector<int> numbers = parameters(reply.substr(2, reply.size() - 3));
    if (numbers.size() == 3 && numbers[0] == 4) {
        answers.pixel_height = numbers[1];
        answers.pixel_width = numbers[2];
    }
}

// ESC ] 4 ; 255 ; rgb:eeee/eeee/eeee ST: the palette has that entry.
void palette_colour(TerminalAnswers& answers, std::string_view body) {
    int index = -1;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), index);
    const std::string_view rest(end, static_cast<std::size_t>(body.data() + body.size() - end));
    if (error != std::errc{} || index < 0 || index > 255 || !rest.starts_with(";rgb:")) return;
    answers.colours = std::max(answers.colours, index + 1);
}

std::string from_hex(std::string_view hex) {
    std::string text;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        if (error != std::errc{} || end != hex.data() + i + 2) return {};
        text += static_cast<char>(value);
    }
    return text;
}

// ESC P 1 + r name=value ; ... ST, names and values in hex; ESC P 0 + r: not known.
void terminal_capability(TerminalAnswers& answers, std::string_view body) {
    while (!body.empty()) {
        const std::string_view item = body.substr(0, body.find(';'));
        body.remove_prefix(std::min(body.size(), item.size() + 1));
        const std::size_t equals = item.find('=');
        const std::string name = from_hex(item.substr(0, equals));
        const std::string value =
            equals == std::string_view::npos ? "" : from_hex(item.substr(equals + 1));
        int number = 0;
        if (name == "RGB") answers.direct_colour = true;
        if ((name == "Co" || name == "colors") &&
            std::from_chars(value.data(), value.data() + value.size(), number).ec == std::errc{})
            answers.colours = std::max(answers.colours, std::min(number, most_colours));
    }
}

} // namespace

Questions first_questions(const Asking& where) {
    std::string text = asked(first_round, where);
    text += device_attributes_request;
    text += where.utf8 ? utf8_probe : cursor_position_on_row_2;
    return {std::move(text), true};
}

Questions string_questions(const Asking& where, const TerminalAnswers& first) {
    if (!first.complete) return {};
    Asking known = where;
    known.multiplexer = where.multiplexer || first.multiplexer();
    std::string text = asked(second_round, known);
    if (text.empty()) return {};
    text += device_attributes_request;
    return {std::move(text), false};
}

bool TerminalAnswers::multiplexer() const {
    return version.starts_with("tmux") || version.starts_with("screen");
}

void take_reply(TerminalAnswers& answers, std::string_view reply) {
    if (reply.starts_with(kitty_command.open)) {
        if (reply.starts_with("\x1b_Gi=31;OK")) answers.kitty_graphics = true;
        // kitty names the frame too: "i=7530,r=1;OK".
        const std::size_t message = reply.find(';');
        if ((reply.starts_with("\x1b_Gi=7530;") || reply.starts_with("\x1b_Gi=7530,")) &&
            reply.substr(message + 1).starts_with("OK"))
            answers.kitty_frames = true;
    } else if (reply.starts_with("\x1b]4;")) {
        palette_colour(answers, string_body(reply, "\x1b]4;"));
    } else if (reply.starts_with("\x1bP1+r")) {
        terminal_capability(answers, string_body(reply, "\x1bP1+r"));
    } else if (reply.starts_with("\x1bP>|")) {
        answers.version = string_body(reply, "\x1bP>|");
    } else if (reply.size() >= 3 && reply.starts_with(csi)) {
        if (reply.back() == 'c' && reply[2] == '?') device_attributes(answers, reply);
        if (reply.back() == 't') window_report(answers, reply);
        if (reply.back() == 'R') cursor_report(answers, reply);
        if (reply == "\x1b[0n" || reply == "\x1b[3n") answers.status = true;
    }
}

} // namespace console
