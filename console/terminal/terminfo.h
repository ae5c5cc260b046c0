#pragma once

// The one thing read from a terminal's terminfo entry, its number of colours, through
// Debian's libtinfo.
namespace console {

// The colours the terminfo entry of `term` gives; 0 when there is none, or it says none.
// Nothing is said on standard error, and nothing waits: where the entry ncurses would open
// first is no file (a FIFO, a device), there is taken to be no entry, since opening it could
// wait for ever.
int terminfo_colours(const char* term);

} // namespace console
