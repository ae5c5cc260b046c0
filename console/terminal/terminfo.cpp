#include "console/terminal/terminfo.h"

#include <cstdlib>
#include <curses.h>
#include <malloc.h>
#include <pthread.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <term.h>

namespace console {
namespace {

enum class Found { nothing, file, not_a_file };

// What stands at `dir/x/xterm` for `term`.
Found entry_in(std::string_view dir, std::string_view term) {
    if (dir.empty()) dir = "/usr/share/terminfo";
    std::string path(dir);
    path += '/';
    path += term.front();
    path += '/';
    path += term;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return Found::nothing;
    return S_ISREG(status.st_mode) ? Found::file : Found::not_a_file;
}

// The first of the directories in `list` (separated by colons) that has something for `term`.
Found entry_in_list(std::string_view list, std::string_view term) {
    while (true) {
        const std::size_t colon = list.find(':');
        const Found found = entry_in(list.substr(0, colon), term);
        if (found != Found::nothing || colon == std::string_view::npos) return found;
        list.remove_prefix(colon + 1);
    }
}

// What ncurses would open first for `term`, looked for where it looks: $TERMINFO,
// ~/.terminfo, $TERMINFO_DIRS (an empty part is /usr/share/terminfo), then Debian's
// /etc/terminfo, /lib/terminfo and /usr/share/terminfo. libtinfo opens that with a plain
// blocking open, which a FIFO would hold for ever.
Found first_entry(std::string_view term) {
    Found found = Found::nothing;
    if (const char* dir = std::getenv("TERMINFO"); dir != nullptr && *dir != '\0')
        found = entry_in(dir, term);
    if (const char* home = std::getenv("HOME");
        found == Found::nothing && home != nullptr && *home != '\0')
        found = entry_in(std::string(home) + "/.terminfo", term);
    if (const char* dirs = std::getenv("TERMINFO_DIRS"); found == Found::nothing && dirs != nullptr)
        found = entry_in_list(dirs, term);
    if (found == Found::nothing)
        found = entry_in_list("/etc/terminfo:/lib/terminfo:/usr/share/terminfo", term);
    return found;
}

// setupterm and what it reads through: the entry's number of colours.
int colours_of_entry(const char* term) {
    // With a place for the result setupterm says nothing on standard error; given no
    // descriptor, it asks no terminal anything. An entry it turns down as too generic or hard
    // copy it has read all the same, as tput takes it.
    int found = 0;
    setupterm(term, -1, &found);
    if (cur_term == nullptr) return 0;
    const int colours = found == 1 ? tigetnum("colors") : 0;
    del_curterm(cur_term);
    return colours;
}

// libtinfo reads an entry through buffers of tens of kilobytes on the stack, over 100 kB in
// all: it reads on a stack of its own, so that a program run with a small one (`ulimit -s 64`)
// starts all the same. The stack of a new thread is the size asked, not the limit's.
constexpr std::size_t reading_stack_size = 1024 * 1024;

struct Reading {
    const char* term;
    int colours = 0;
};

extern "C" void* read_entry(void* argument) {
    auto* reading = static_cast<Reading*>(argument);
    reading->colours = colours_of_entry(reading->term);
    return nullptr;
}

// The reading thread's stack, given back once it has read: one the C library made itself it
// would keep for threads to come, with the pages the reading wrote.
class ReadingStack {
  public:
    ReadingStack()
        : base_(::mmap(nullptr, reading_stack_size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0)) {
        // A stack the thread is given has no guard page of its own: its lowest page is one.
        if (base_ != MAP_FAILED && ::mprotect(base_, guard_size, PROT_NONE) != 0) {
            ::munmap(base_, reading_stack_size);
            base_ = MAP_FAILED;
        }
    }
    ~ReadingStack() {
        if (base_ != MAP_FAILED) ::munmap(base_, reading_stack_size);
    }
    ReadingStack(const ReadingStack&) = delete;
    ReadingStack& operator=(const ReadingStack&) = delete;

    bool given_to(pthread_attr_t& attributes) const {
        return base_ != MAP_FAILED &&
               pthread_attr_setstack(&attributes, base_, reading_stack_size) == 0;
    }

  private:
    static constexpr std::size_t guard_size = 4096;
    void* base_;
};

int colours_on_own_stack(const char* term) {
    Reading reading{term};
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return colours_of_entry(term);
    pthread_t reader;
    // The programs run on one thread of their own: one malloc arena serves every thread, this
    // one included, which would otherwise keep an arena's pages for a lookup made once. (The
    // limit cannot be put back: glibc takes no 0 for "its own choice".)
    mallopt(M_ARENA_MAX, 1);
    const ReadingStack stack;
    const bool started = stack.given_to(attributes) &&
                         pthread_create(&reader, &attributes, read_entry, &reading) == 0;
    pthread_attr_destroy(&attributes);
    if (started) pthread_join(reader, nullptr);
    return started ? reading.colours : colours_of_entry(term);
}

} // namespace

int terminfo_colours(const char* term) {
    if (term == nullptr) return 0;
    const std::string_view name(term);
    // As ncurses: a name that would lead out of the directory tree names no entry.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos)
        return 0;
    if (first_entry(name) != Found::file) return 0;
    const int colours = colours_on_own_stack(term);
    return colours > 0 ? colours : 0;
}

} // namespace console
