/*
 * Sends reports to standard output and turns display trouble into the exception that ends the run.
 */
#include "console/hosts/window/common/window_host.h"

#include <cstdio>
#include <utility>

namespace console {

WindowHost::WindowHost(const WindowTarget& target, ProgramIdentity identity,
                       WindowPainter::CanvasMaker make, CanvasKind last_resort)
    : target_(target), identity_(std::move(identity)), painter_(std::move(make), last_resort) {}

void WindowHost::report(const ScreenModel&, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void WindowHost::end_if_taken_away(const DisplayTrouble& found) {
    if (!found.any()) return;
    // Set before either throw, so cleanup during unwinding already sees it.
    taken_away_ = true;
    // Tested first: a window gone outranks a lost connection when both are found.
    if (found.window_gone) throw ScreenTakenAway{};
    throw ScreenTakenAway{found.connection_lost ? Error::device_unavailable
                                                : Error::illegal_function_call};
}

const ScreenModel& WindowHost::nothing_shown() {
    // Built on the first call and shared by later ones.
    static const ScreenModel nothing;
    return nothing;
}

} // namespace console
