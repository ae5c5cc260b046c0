/*
 * Asks an X server or a Wayland compositor, over a socket of its own, whether it answers and would
 * serve a window. Each probe works out the socket's address, connects, sends the protocol's
 * opening request through exchange and turns the answer into a ProbeResult. One deadline, set
 * before connecting, covers the connection and the exchange together. An empty result means "not
 * asked": the probe leaves the matter to the libraries, while `unusable` carries a reason for the
 * user. A pending termination signal cuts the waiting short, so the probes check for one before
 * they judge the answer.
 */
#include "console/system/display_probe.h"

#include "console/system/signals.h"
#include "console/system/steady_clock.h"

#include <X11/Xauth.h>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace console {
namespace {

using Clock = SteadyClock;

// Owns the descriptor, so that each return of a probe closes it; not copyable, since two owners
// would close it twice.
class Socket {
  public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

// Never negative, because poll takes a negative timeout as "wait for ever". Less than a
// millisecond left rounds down to 0, which makes poll look once without waiting.
int milliseconds_left(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for the socket to be ready for `events`, until the deadline or a terminating signal
// (so Ctrl+C is never held up here); other signals wait on.
bool ready(int fd, short events, Clock::time_point deadline) {
    // True also when poll reports an error or a hang-up: the caller's next socket call then tells
    // what happened. The time left is worked out anew on each round, so repeated signals cannot
    // stretch the deadline.
    pollfd watched{fd, events, 0};
    for (;;) {
        const int got = ::poll(&watched, 1, milliseconds_left(deadline));
        if (got >= 0 || errno != EINTR || pending_termination() != 0) return got > 0;
    }
}

// A non-blocking connect, finished within the deadline; -1 where it failed.
int connect_within(int family, const sockaddr* address, socklen_t size,
                   Clock::time_point deadline) {
    // Non-blocking for the connection's whole life: the send and recv in exchange rely on it to
    // return EAGAIN rather than wait past the deadline.
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::connect(fd, address, size) == 0) return fd;
    int error = errno;
    if (error == EINPROGRESS && ready(fd, POLLOUT, deadline)) {
        // A writable socket only means that the attempt is over; SO_ERROR tells whether it
        // succeeded.
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) return fd;
    }
    ::close(fd);
    return -1;
}

int connect_unix(const std::string& path, bool abstract, Clock::time_point deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    // The abstract form needs a zero byte in front, the path form one behind, so either way one
    // byte of sun_path must be left over. A longer name fails here rather than being cut to
    // another one.
    if (path.size() + offset >= sizeof address.sun_path) return -1;
    path.copy(address.sun_path + offset, path.size());
    // Every byte counted in the size belongs to an abstract name, so a terminator must not be
    // counted there; for a path it is. The abstract name's leading zero comes from the zeroed
    // structure.
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                             path.size() + (abstract ? 0 : 1));
    return connect_within(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), size, deadline);
}

int connect_tcp(const std::string& host, int port, Clock::time_point deadline) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    // Numeric hosts and ports only: a name lookup could wait on the network, outside the deadline.
    // A host that is not a numeric address fails at getaddrinfo.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
    const int fd = connect_within(found->ai_family, found->ai_addr, found->ai_addrlen, deadline);
    ::freeaddrinfo(found);
    return fd;
}

// How an exchange ended: `done` with a whole answer, `silent` when waiting stopped at the deadline
// or for a terminating signal, `closed` when the peer hung up or a socket call failed.
enum class Exchange { done, silent, closed };

// Sends `request`, then reads until `enough` says the answer is whole, the peer closes, or
// the deadline passes.
template <typename Enough>
Exchange exchange(int fd, const std::string& request, Clock::time_point deadline,
                  std::string& answer, Enough enough) {
    std::size_t sent = 0;
    while (sent < request.size()) {
        // A send may take only part of the request, so `sent` marks where the next one goes on.
        // MSG_NOSIGNAL turns a peer that has gone into an error return instead of a SIGPIPE that
        // would end the program.
        const ssize_t written =
            ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EAGAIN) {
            if (!ready(fd, POLLOUT, deadline)) return Exchange::silent;
        } else {
            return Exchange::closed;
        }
    }
    char buffer[4096];
    // `enough` gets the answer itself, not a copy, and may remove what it has dealt with, as the
    // Wayland probe does.
    while (!enough(answer)) {
        if (!ready(fd, POLLIN, deadline)) return Exchange::silent;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return Exchange::closed;
        if (got > 0) answer.append(buffer, static_cast<std::size_t>(got));
    }
    return Exchange::done;
}

// In this machine's byte order, which is what Wayland uses on its socket. memcpy because `at` need
// not be aligned; the caller makes sure that four bytes are there.
std::uint32_t word_at(std::string_view bytes, std::size_t at) {
    std::uint32_t word = 0;
    std::memcpy(&word, bytes.data() + at, 4);
    return word;
}

std::uint16_t half_at(std::string_view bytes, std::size_t at) {
    std::uint16_t half = 0;
    std::memcpy(&half, bytes.data() + at, 2);
    return half;
}

void put_word(std::string& to, std::uint32_t word) {
    to.append(reinterpret_cast<const char*>(&word), 4);
}

// The user's cookie for this machine's display `number`, as Xlib would send it.
std::pair<std::string, std::string> local_cookie(int number) {
    // The last byte is kept out of gethostname's reach, so strlen finds an end even if the name is
    // cut.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) return {};
    const std::string display = std::to_string(number);
    char cookie_type[] = "MIT-MAGIC-COOKIE-1";
    char* types[] = {cookie_type};
    int type_lengths[] = {static_cast<int>(sizeof cookie_type - 1)};
    Xauth* auth = XauGetBestAuthByAddr(FamilyLocal, static_cast<unsigned short>(std::strlen(host)),
                                       host, static_cast<unsigned short>(display.size()),
                                       display.c_str(), 1, types, type_lengths);
    if (!auth) return {};
    // Copied by length, since the cookie is binary and may hold zero bytes, and before
    // XauDisposeAuth frees the entry. With no entry the pair is empty and the request goes out
    // without authorisation.
    std::pair<std::string, std::string> found{std::string(auth->name, auth->name_length),
                                              std::string(auth->data, auth->data_length)};
    XauDisposeAuth(auth);
    return found;
}

ProbeResult unusable(std::string why) {
    return {ProbeResult::Kind::unusable, std::move(why)};
}

} // namespace

std::optional<XDisplayName> parse_x_display(std::string_view name) {
    // The last colon divides host from number, so a host may hold colons itself: "::1:0" gives
    // host "::1" and number 0.
    const std::size_t colon = name.rfind(':');
    if (colon == std::string_view::npos || colon + 1 >= name.size()) return std::nullopt;
    std::string_view host = name.substr(0, colon);
    std::string_view rest = name.substr(colon + 1);
    // "host::1" is DECnet, which nothing here speaks.
    if (!host.empty() && host.back() == ':') return std::nullopt;
    int number = 0;
    std::size_t digits = 0;
    for (; digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9'; ++digits) {
        number = number * 10 + (rest[digits] - '0');
        // Display n listens on TCP port 6000 + n, so 59535 is the highest that fits. Testing at
        // each digit also keeps a long run of digits from overflowing the int.
        if (number > 65535 - 6000) return std::nullopt;
    }
    // A screen number after the dot is accepted but dropped: ":0.1" is display 0 on this machine.
    if (digits == 0 || (digits < rest.size() && rest[digits] != '.')) return std::nullopt;
    if (host == "unix") host = {};
    return XDisplayName{std::string(host), number};
}

std::string x_setup_request(std::string_view auth_name, std::string_view auth_data) {
    std::string request{'l', 0, 11, 0, 0, 0};
    const auto put_half = [&request](std::size_t value) {
        request += static_cast<char>(value & 0xff);
        request += static_cast<char>((value >> 8) & 0xff);
    };
    put_half(auth_name.size());
    put_half(auth_data.size());
    request.append(2, '\0');
    const auto padded = [&request](std::string_view part) {
        request.append(part);
        // Each part is filled up to a multiple of four: an 18-byte name gets 2 zeros, a 16-byte
        // cookie none. The outer remainder turns 4 into 0 for the latter.
        request.append((4 - part.size() % 4) % 4, '\0');
    };
    padded(auth_name);
    padded(auth_data);
    return request;
}

std::optional<XSetupAnswer> parse_x_setup_answer(std::string_view bytes) {
    if (bytes.size() < 8) return std::nullopt;
    const auto status = static_cast<unsigned char>(bytes[0]);
    if (status == 1) return XSetupAnswer{true, {}};
    if (status == 0) {
        const auto length = static_cast<unsigned char>(bytes[1]);
        // The reason follows the 8-byte head, its length in the second byte. substr stops at the
        // end of `bytes`, so a reason that has only partly arrived comes out shorter.
        return XSetupAnswer{false, std::string(bytes.substr(8, length))};
    }
    if (status == 2) return XSetupAnswer{false, "more authentication asked for"};
    return std::nullopt;
}

std::string wayland_offer_request() {
    std::string request;
    put_word(request, 1);              // wl_display
    // The upper half is the message size, 8 bytes of head and 4 of argument, the lower half the
    // opcode. Requests are handled in order, so the callback's answer follows the globals.
    put_word(request, 12u << 16 | 1u); // get_registry
    put_word(request, 2);              // the registry's id
    put_word(request, 1);              // wl_display
    put_word(request, 12u << 16 | 0u); // sync
    put_word(request, 3);              // the callback's id
    return request;
}

std::size_t read_wayland_events(std::string_view bytes, WaylandOffer& offer) {
    std::size_t at = 0;
    while (bytes.size() - at >= 8) {
        const std::uint32_t object = word_at(bytes, at);
        const std::uint16_t opcode = half_at(bytes, at + 4);
        const std::uint16_t size = half_at(bytes, at + 6);
        // A size below the head's 8 would underflow the event's length, and 0 would never move
        // `at` on. After such a size no later event can be found, so the bytes all count as read.
        if (size < 8 || size % 4 != 0) {
            offer.error = true;
            return bytes.size();
        }
        // The rest of this event is still to come; the count returned leaves its start with the
        // caller.
        if (bytes.size() - at < size) break;
        const std::string_view event = bytes.substr(at + 8, size - 8u);
        if (object == 2 && opcode == 0 && event.size() >= 8) { // wl_registry.global
            // A global holds a 4-byte name, the string's length with its closing zero, the string
            // and a version. "wl_seat" has length 8, of which 7 characters are kept.
            const std::uint32_t length = word_at(event, 4);
            if (length > 0 && length <= event.size() - 8) {
                offer.interfaces.emplace(event.substr(8, length - 1));
            }
        } else if (object == 3 && opcode == 0) { // wl_callback.done
            offer.complete = true;
        } else if (object == 1 && opcode == 0) { // wl_display.error
            offer.error = true;
        }
        at += size;
    }
    return at;
}

bool wayland_offer_usable(const WaylandOffer& offer) {
    const auto has = [&offer](const char* name) { return offer.interfaces.count(name) > 0; };
    return offer.complete && !offer.error && has("wl_compositor") && has("wl_seat") &&
           has("xdg_wm_base");
}

ProbeResult probe_x_display(const char* display, Clock::duration patience) {
    if (!display || !*display) return {};
    const std::optional<XDisplayName> name = parse_x_display(display);
    if (!name) return {};
    const std::string named = std::string("the X display ") + display;
    const Clock::time_point deadline = Clock::now() + patience;
    const bool local = name->host.empty();
    int fd = -1;
    if (local) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(name->number);
        // The abstract socket first, as Xlib tries it.
        fd = connect_unix(path, true, deadline);
        // Both attempts draw on the same deadline, so the second has only the time the first left.
        if (fd < 0) fd = connect_unix(path, false, deadline);
    } else if (name->host == "localhost" ||
               name->host.find_first_not_of("0123456789.:[]abcdefABCDEF") == std::string::npos) {
        fd = connect_tcp(name->host == "localhost" ? "127.0.0.1" : name->host, 6000 + name->number,
                         deadline);
    } else {
        return {};
    }
    // Nothing there: Xlib says so at once, in its way and with the program's report after.
    if (fd < 0) return {};
    const Socket connection(fd);
    const auto [auth_name, auth_data] =
        local ? local_cookie(name->number) : std::pair<std::string, std::string>{};
    std::string answer;
    const Exchange exchanged = exchange(fd, x_setup_request(auth_name, auth_data), deadline, answer,
                                        [](const std::string& got) { return got.size() >= 8; });
    // Asked first, because a termination signal also makes exchange return `silent`, and the
    // display would be blamed for not answering.
    if (pending_termination() != 0) return {};
    if (exchanged == Exchange::silent) return unusable(named + " does not answer");
    if (exchanged == Exchange::closed) {
        return unusable(named + " closed the connection unasked");
    }
    const std::optional<XSetupAnswer> setup = parse_x_setup_answer(answer);
    if (!setup) return unusable(named + " does not speak X");
    // Over the network the cookie is the network's business: Xlib is left to try.
    if (!setup->accepted && local) {
        std::string reason = setup->reason;
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\0'))
            reason.pop_back();
        return unusable(named + " turned the connection away (" + reason + ")");
    }
    // A refusal over TCP ends here too: no cookie was sent, so it does not show that Xlib would be
    // refused.
    return {ProbeResult::Kind::usable, {}};
}

ProbeResult probe_wayland_display(const char* wayland_display, const char* runtime_dir,
                                  Clock::duration patience) {
    if (!wayland_display || !*wayland_display) return {};
    std::string path = wayland_display;
    const std::string named = std::string("the Wayland display ") + wayland_display;
    if (path.front() != '/') {
        if (!runtime_dir || runtime_dir[0] != '/') {
            return unusable(named + " names a socket in XDG_RUNTIME_DIR, which is not set");
        }
        path = std::string(runtime_dir) + "/" + path;
    }
    const Clock::time_point deadline = Clock::now() + patience;
    const int fd = connect_unix(path, false, deadline);
    // Nothing there: the libraries find that out at once, and quietly.
    if (fd < 0) return {};
    const Socket connection(fd);
    WaylandOffer offer;
    std::string answer;
    const Exchange exchanged =
        exchange(fd, wayland_offer_request(), deadline, answer, [&offer](std::string& got) {
            // Whole events are taken out as they are read, so `got` keeps only the start of an
            // unfinished one, which the next read completes.
            got.erase(0, read_wayland_events(got, offer));
            return offer.complete || offer.error;
        });
    if (pending_termination() != 0) return {};
    if (exchanged == Exchange::silent) return unusable(named + " does not answer");
    if (exchanged == Exchange::closed || offer.error) {
        return unusable(named + " closed the connection unasked");
    }
    // Tested apart from the rest to give its own reason. By now the offer is complete and without
    // error, so the check after it can fail only for wl_compositor or xdg_wm_base.
    if (!offer.interfaces.count("wl_seat")) {
        return unusable(named + " has no seat: no keyboard to end the program with");
    }
    if (!wayland_offer_usable(offer)) return unusable(named + " offers no desktop windows");
    return {ProbeResult::Kind::usable, {}};
}

} // namespace console
