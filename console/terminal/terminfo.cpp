#include "console/terminal/capabilities.h"

#include <curses.h>
#include <term.h>

namespace console {

int terminfo_colours(const char* term) {
    if (term == nullptr || *term == '\0') return 0;
    int error = 0;
    // Reads the entry only: nothing is written, no terminal is set up for output.
    if (setupterm(term, -1, &error) != OK) return 0;
    const int colours = tigetnum(const_cast<char*>("colors"));
    del_curterm(cur_term);
    return colours > 0 ? colours : 0;
}

} // namespace console
