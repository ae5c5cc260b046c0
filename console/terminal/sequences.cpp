#include "console/terminal/sequences.h"

namespace console {

std::string framed(const Frame& frame, std::initializer_list<std::string_view> parts) {
    std::size_t size = frame.open.size() + frame.close.size();
    for (const std::string_view part : parts)
        size += part.size();
    std::string out;
    out.reserve(size);
    out += frame.open;
    for (const std::string_view part : parts)
        out += part;
    out += frame.close;
    return out;
}

void append_kitty_command(std::string& out, std::string_view keys) {
    out += kitty_command.open;
    out += keys;
    out += kitty_command.close;
}

void append_kitty_command(std::string& out, std::string_view keys, std::string_view payload) {
    out += kitty_command.open;
    out += keys;
    out += ';';
    out += payload;
    out += kitty_command.close;
}

} // namespace console
