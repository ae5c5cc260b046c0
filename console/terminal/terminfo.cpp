#include "console/terminal/terminfo.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace console {
namespace {

constexpr int legacy_magic = 0432;    // numbers are 16-bit
constexpr int extended_magic = 01036; // numbers are 32-bit
constexpr int header_size = 12;       // six shorts: magic, then the sections' sizes
constexpr int colors_index = 13;      // max_colors, in term.h's order of the numbers
// The numbers come after the names and flags, well inside this; a larger file is read no
// further.
constexpr std::size_t most_read = 1 << 16;

// A little-endian signed number of `width` bytes at `at`.
long number_at(std::string_view bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    if (width == 2) return static_cast<std::int16_t>(value);
    return static_cast<std::int32_t>(value);
}

// The file's bytes, as far as `most_read`; empty where it cannot be read.
std::string read_file(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char chunk[1024];
    while (bytes.size() < most_read) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got <= 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

// The entry of `term` in one directory tree (`dir/x/xterm`); empty where it has none.
std::string entry_in(std::string_view dir, std::string_view term) {
    if (dir.empty()) dir = "/usr/share/terminfo";
    std::string path(dir);
    path += '/';
    path += term.front();
    path += '/';
    path += term;
    return read_file(path);
}

// The first of the directories in `list` (separated by colons) that has an entry of `term`.
std::string entry_in_list(std::string_view list, std::string_view term) {
    while (true) {
        const std::size_t colon = list.find(':');
        std::string entry = entry_in(list.substr(0, colon), term);
        if (!entry.empty() || colon == std::string_view::npos) return entry;
        list.remove_prefix(colon + 1);
    }
}

std::string find_entry(std::string_view term) {
    std::string entry;
    if (const char* dir = std::getenv("TERMINFO"); dir != nullptr && *dir != '\0')
        entry = entry_in(dir, term);
    if (const char* home = std::getenv("HOME"); entry.empty() && home != nullptr && *home != '\0')
        entry = entry_in(std::string(home) + "/.terminfo", term);
    if (const char* dirs = std::getenv("TERMINFO_DIRS"); entry.empty() && dirs != nullptr)
        entry = entry_in_list(dirs, term);
    if (entry.empty())
        entry = entry_in_list("/etc/terminfo:/lib/terminfo:/usr/share/terminfo", term);
    return entry;
}

} // namespace

int colours_of_entry(std::string_view entry) {
    if (entry.size() < header_size) return 0;
    const long magic = number_at(entry, 0, 2);
    if (magic != legacy_magic && magic != extended_magic) return 0;
    const int width = magic == legacy_magic ? 2 : 4;
    const long names = number_at(entry, 2, 2);
    const long flags = number_at(entry, 4, 2);
    const long numbers = number_at(entry, 6, 2);
    if (names < 0 || flags < 0 || numbers <= colors_index) return 0;
    // The numbers start on an even byte.
    std::size_t at = header_size + static_cast<std::size_t>(names + flags);
    at += at % 2 + static_cast<std::size_t>(colors_index * width);
    if (at + static_cast<std::size_t>(width) > entry.size()) return 0;
    const long colours = number_at(entry, at, width);
    return colours > 0 ? static_cast<int>(colours) : 0;
}

int terminfo_colours(const char* term) {
    if (term == nullptr) return 0;
    const std::string_view name(term);
    // As ncurses: a name that would lead out of the directory tree names no entry.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos)
        return 0;
    return colours_of_entry(find_entry(name));
}

} // namespace console
