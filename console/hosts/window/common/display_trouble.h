#pragma once

namespace console {

// What went wrong with the display a window host draws on, as its display library told it:
// recorded where the library would end the process, so that the host ends the run its own way
// once control is back with it.
struct DisplayTrouble {
    bool window_gone = false;     // whoever gave the window destroyed it
    bool request_failed = false;  // any other error the display reported
    bool connection_lost = false; // the display went away or closed the connection
    bool any() const { return window_gone || request_failed || connection_lost; }
};

} // namespace console
