#include "console/hosts/window/session_bus_inhibit.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace console {
namespace {

// The bus protocol's marshalling, for what a method call with string arguments needs.
class Message {
  public:
    void pad(std::size_t alignment) {
        while (bytes_.size() % alignment != 0)
            bytes_ += '\0';
    }
    void byte(char value) { bytes_ += value; }
    void uint32(std::uint32_t value) {
        pad(4);
        for (int shift = 0; shift < 32; shift += 8)
            bytes_ += static_cast<char>((value >> shift) & 0xff);
    }
    void string(const std::string& text) {
        uint32(static_cast<std::uint32_t>(text.size()));
        bytes_ += text;
        bytes_ += '\0';
    }
    void signature(const std::string& text) {
        byte(static_cast<char>(text.size()));
        bytes_ += text;
        bytes_ += '\0';
    }
    // A header field: its code and a variant of one string-like value.
    void field(char code, char type, const std::string& value) {
        pad(8);
        byte(code);
        signature(std::string(1, type));
        if (type == 'g') {
            signature(value);
        } else {
            string(value);
        }
    }
    std::string& bytes() { return bytes_; }

  private:
    std::string bytes_;
};

bool send_all(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// The server's answer to the authentication, a line; a bus that does not answer within a
// moment is not waited for.
bool authenticated(int fd) {
    std::string line;
    while (line.find("\r\n") == std::string::npos && line.size() < 512) {
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, 250) <= 0) return false;
        char buffer[128];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    return line.rfind("OK ", 0) == 0;
}

int connect_to(const std::string& path) {
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path) return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() +
                                               (path[0] == '\0' ? 0 : 1));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string session_bus_path(const char* address, const char* runtime_dir) {
    if (!address || !*address) {
        if (!runtime_dir || !*runtime_dir) return {};
        return std::string(runtime_dir) + "/bus";
    }
    // Addresses are separated by ';', their keys by ',', and values may be %-escaped: the plain
    // unix socket paths that buses use need none of that.
    std::string rest = address;
    while (!rest.empty()) {
        const std::string one = rest.substr(0, rest.find(';'));
        rest = one.size() < rest.size() ? rest.substr(one.size() + 1) : std::string{};
        if (one.rfind("unix:", 0) != 0) continue;
        for (const char* key : {"path=", "abstract="}) {
            const std::size_t at = one.find(key);
            if (at == std::string::npos || (at != 5 && one[at - 1] != ',')) continue;
            const std::size_t start = at + std::strlen(key);
            std::string value = one.substr(start, one.find(',', start) - start);
            return key[0] == 'a' ? std::string(1, '\0') + value : value;
        }
    }
    return {};
}

std::string method_call(unsigned serial, const std::string& destination, const std::string& path,
                        const std::string& interface, const std::string& member,
                        const std::string& first, const std::string& second, int arguments) {
    Message body;
    if (arguments > 0) body.string(first);
    if (arguments > 1) body.string(second);
    Message header;
    for (char c : {'l', '\1', '\0', '\1'}) // little-endian, a method call, no flags, version 1
        header.byte(c);
    header.uint32(static_cast<std::uint32_t>(body.bytes().size()));
    header.uint32(serial);
    Message fields;
    fields.field(1, 'o', path);
    fields.field(2, 's', interface);
    fields.field(3, 's', member);
    fields.field(6, 's', destination);
    if (arguments > 0) fields.field(8, 'g', std::string(static_cast<std::size_t>(arguments), 's'));
    header.uint32(static_cast<std::uint32_t>(fields.bytes().size()));
    // The fields' own alignment counts from the message's start, which is 16 bytes before them.
    header.bytes() += fields.bytes();
    header.pad(8);
    return header.bytes() + body.bytes();
}

bool SessionBusInhibit::inhibit(const std::string& application, const std::string& reason) {
    release();
    fd_ = connect_to(
        session_bus_path(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR")));
    if (fd_ < 0) return false;
    std::string uid;
    for (char c : std::to_string(::getuid())) {
        static const char hex[] = "0123456789abcdef";
        uid += hex[(c >> 4) & 0xf];
        uid += hex[c & 0xf];
    }
    const std::string bus = "org.freedesktop.DBus";
    const std::string saver = "org.freedesktop.ScreenSaver";
    const bool asked = send_all(fd_, std::string(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n") &&
                       authenticated(fd_) && send_all(fd_, "BEGIN\r\n") &&
                       send_all(fd_, method_call(1, bus, "/org/freedesktop/DBus", bus, "Hello")) &&
                       send_all(fd_, method_call(2, saver, "/org/freedesktop/ScreenSaver", saver,
                                                 "Inhibit", application, reason, 2));
    if (!asked) release();
    return asked;
}

void SessionBusInhibit::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

} // namespace console
