#pragma once

#include <string>

namespace console {

// How a program names itself to the desktop, where a window host shows it and holds the screen
// saver off for it: the library draws for any program and names none itself.
struct ProgramIdentity {
    // The window's title and icon name, and the application the desktop is told keeps the
    // screen saver away.
    std::string name;
    // Both parts of X's WM_CLASS, which a desktop entry's StartupWMClass names.
    std::string window_class;
    // Why the screen saver is held off, as the desktop shows it.
    std::string hold_reason;

    friend bool operator==(const ProgramIdentity&, const ProgramIdentity&) = default;
};

} // namespace console
