#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace console {

// Before a display is handed to Xlib or SDL, which wait without end on a server that takes
// the connection and never answers (and SDL crashes on a Wayland compositor with no seat),
// it is asked here: a short exchange of its own protocol, bounded in time.

// Where an X display name says the server is: its number, and the host ("" for this
// machine's own sockets). Nothing for a name that is not one.
struct XDisplayName {
    std::string host;
    int number = 0;
};
std::optional<XDisplayName> parse_x_display(std::string_view name);

// The 12 bytes that open an X connection (little-endian, protocol 11.0), with the
// authorisation given (empty for none).
std::string x_setup_request(std::string_view auth_name, std::string_view auth_data);

// What a server's first answer (at least 8 bytes) says: accepted, or turned away with a
// reason, or asked for more authentication.
struct XSetupAnswer {
    bool accepted = false;
    std::string reason; // the server's own words where it turned the connection away
};
std::optional<XSetupAnswer> parse_x_setup_answer(std::string_view bytes);

// What a Wayland compositor has told of itself: the interfaces it offers, and whether its
// answer to the sync came (everything offered was told by then).
struct WaylandOffer {
    std::set<std::string> interfaces;
    bool complete = false;
    bool error = false;
};
// The two requests that ask for the globals and a sync after them (registry id 2, callback 3).
std::string wayland_offer_request();
// Reads the events in `bytes` into `offer`; returns how many bytes made whole events.
std::size_t read_wayland_events(std::string_view bytes, WaylandOffer& offer);
// Whether a window can be shown there and keys come from it.
bool wayland_offer_usable(const WaylandOffer& offer);

// What a probe found.
struct ProbeResult {
    enum class Kind { usable, not_asked, unusable };
    Kind kind = Kind::not_asked;
    std::string why; // for unusable: in the program's words, naming the display
};

inline constexpr std::chrono::seconds probe_patience{5};

// The X server that `display` names: usable where it accepts a connection with the user's
// authorisation; not asked where it is on another host (Xlib and the network know better).
ProbeResult probe_x_display(const char* display,
                            std::chrono::steady_clock::duration patience = probe_patience);

// The Wayland compositor of WAYLAND_DISPLAY (and XDG_RUNTIME_DIR): usable where it answers
// and offers a compositor, a shell and a seat.
ProbeResult probe_wayland_display(const char* wayland_display, const char* runtime_dir,
                                  std::chrono::steady_clock::duration patience = probe_patience);

} // namespace console
