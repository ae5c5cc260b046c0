#include "console/terminal/terminal_replies.h"

#include <vector>

namespace console {
namespace {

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

} // namespace

// The kitty query names image 31, a one-pixel image the terminal only checks, never keeps.
const std::string_view terminal_query = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
                                        "\x1b_Ga=t,q=2,i=7530,s=1,v=1,t=d,f=24;AAAA\x1b\\"
                                        "\x1b_Ga=f,r=1,i=7530,x=0,y=0,s=1,v=1,t=d,f=24;AAAA\x1b\\"
                                        "\x1b_Ga=d,d=I,q=2,i=7530\x1b\\"
                                        "\x1b[14t"
                                        "\x1b[c";
const std::string_view console_query = terminal_query.substr(terminal_query.find("\x1b[14t"));

void take_reply(TerminalAnswers& answers, std::string_view reply) {
    if (reply.starts_with("\x1b_G")) {
        if (reply.starts_with("\x1b_Gi=31;OK")) answers.kitty_graphics = true;
        // kitty names the frame too: "i=7530,r=1;OK".
        const std::size_t message = reply.find(';');
        if ((reply.starts_with("\x1b_Gi=7530;") || reply.starts_with("\x1b_Gi=7530,")) &&
            reply.substr(message + 1).starts_with("OK"))
            answers.kitty_frames = true;
        return;
    }
    if (reply.size() < 3 || !reply.starts_with("\x1b[")) return;
    const char final = reply.back();
    if (final == 'c' && reply[2] == '?') {
        const std::vector<int> numbers = parameters(reply.substr(3, reply.size() - 4));
        // The first number is the terminal's class; the features follow, 4 being sixels.
        for (std::size_t i = 1; i < numbers.size(); ++i)
            if (numbers[i] == 4) answers.sixel = true;
        answers.complete = true;
    } else if (final == 't') {
        const std::vector<int> numbers = parameters(reply.substr(2, reply.size() - 3));
        if (numbers.size() == 3 && numbers[0] == 4) {
            answers.pixel_height = numbers[1];
            answers.pixel_width = numbers[2];
        }
    }
}

} // namespace console
