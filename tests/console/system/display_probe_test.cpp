/*
 * Checks the parsing and building of the messages used to find out whether an X or Wayland display
 * can be used. No display is contacted: the tests hand over byte strings laid out as the protocols
 * have them and look at the parsed results. The X part covers display names, the setup request and
 * the server's answer. The Wayland part feeds registry events into a WaylandOffer, which gathers
 * them over several calls until the sync event completes it.
 */
#include "console/system/display_probe.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using console::parse_x_display;

TEST(XDisplayName, HostAndNumberOrNothing) {
    struct Case {
        const char* name;
        std::optional<std::pair<std::string, int>> expected;
    };
    const Case cases[] = {
        {":0", std::pair<std::string, int>{"", 0}},
        {":12.1", std::pair<std::string, int>{"", 12}},
        {"unix:3", std::pair<std::string, int>{"", 3}},
        {"localhost:10.0", std::pair<std::string, int>{"localhost", 10}},
        {"[::1]:2", std::pair<std::string, int>{"[::1]", 2}},
        {"", std::nullopt},
        {":", std::nullopt},
        {"0", std::nullopt},
        {":x", std::nullopt},
        {":1x", std::nullopt},
        {"host::0", std::nullopt},      // DECnet
        {":99999999999", std::nullopt}, // no such port
    };
    for (const Case& c : cases) {
        const auto got = parse_x_display(c.name);
        // Stops the test on a mismatch, since the lines below dereference both optionals.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
        if (got) {
            EXPECT_EQ(got->host, c.expected->first) << c.name;
            EXPECT_EQ(got->number, c.expected->second) << c.name;
        }
    }
}

TEST(XSetup, RequestPadsTheCookieAndAnswersAreRead) {
    const std::string request = console::x_setup_request("MIT-MAGIC-COOKIE-1", "0123456789abcdef");
    // A fixed header of 12 bytes, then the 18-byte name padded to 20, a multiple of four, then the
    // 16-byte cookie, which needs no padding.
    ASSERT_EQ(request.size(), 12u + 20u + 16u);
    // The length is given because the bytes contain zeros, at which a plain literal would end. The
    // request announces little-endian order with 'l' and protocol version 11.
    EXPECT_EQ(request.substr(0, 4), std::string("l\0\x0b\0", 4));
    EXPECT_EQ(request[6], 18); // the name's length, little-endian
    EXPECT_EQ(request[8], 16); // the cookie's
    EXPECT_EQ(request.substr(12, 18), "MIT-MAGIC-COOKIE-1");
    EXPECT_EQ(request.substr(30, 2), std::string(2, '\0'));

    EXPECT_TRUE(console::parse_x_setup_answer(std::string("\x01\0\x0b\0\0\0\0\0", 8))->accepted);
    // The second byte, 0x0b, is the length of the reason: 7 letters and blanks, a newline and 3
    // blanks make 11.
    const std::string refused = std::string("\x00\x0b\x0b\0\0\0\x03\0", 8) + "Go away\n   ";
    const auto answer = console::parse_x_setup_answer(refused);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->accepted);
    EXPECT_EQ(answer->reason, std::string("Go away\n   ").substr(0, 11));
    EXPECT_FALSE(console::parse_x_setup_answer("\x01\0\x0b"));       // not all there yet
    EXPECT_FALSE(console::parse_x_setup_answer("HTTP/1.1 400 Bad")); // not X
}

// A wl_registry.global event for `interface`, as a compositor sends it.
std::string global(std::uint32_t name, const std::string& interface) {
    std::string event;
    const auto word = [&event](std::uint32_t value) {
        event.append(reinterpret_cast<const char*>(&value), 4);
    };
    const std::uint32_t length = static_cast<std::uint32_t>(interface.size() + 1);
    // The length counts the closing zero, and the string is padded to whole words: "wl_compositor"
    // has 13 + 1 = 14 bytes and takes 16.
    const std::uint32_t padded = (length + 3) / 4 * 4;
    word(2);
    // The upper half is the size of the whole event, the lower half its opcode, 0. Five words
    // besides the string make the 20.
    word((20 + padded) << 16 | 0); // header, name, length, string, version
    word(name);
    word(length);
    event += interface;
    event.append(padded - interface.size(), '\0');
    word(1);
    return event;
}

// The event of object 3 with opcode 0 and a size of 12 bytes, which ends the list of globals.
const std::string done = std::string("\x03\0\0\0\0\0\x0c\0\0\0\0\0", 12);

TEST(WaylandOffer, GlobalsUntilTheSyncAndWhetherAWindowCanTakeKeys) {
    const std::string desktop =
        global(1, "wl_compositor") + global(2, "xdg_wm_base") + global(3, "wl_seat") + done;
    console::WaylandOffer offer;
    // Split anywhere, the events are read as they become whole.
    const std::size_t used = console::read_wayland_events(desktop.substr(0, 40), offer);
    // The first event is 20 + 16 = 36 bytes. The 4 bytes of the second one are not consumed, so
    // the caller must pass them again with the rest.
    EXPECT_EQ(used, global(1, "wl_compositor").size());
    console::read_wayland_events(desktop.substr(used), offer);
    EXPECT_TRUE(offer.complete);
    EXPECT_TRUE(console::wayland_offer_usable(offer));

    console::WaylandOffer seatless;
    console::read_wayland_events(global(1, "wl_compositor") + global(2, "xdg_wm_base") + done,
                                 seatless);
    EXPECT_TRUE(seatless.complete);
    EXPECT_FALSE(console::wayland_offer_usable(seatless));

    console::WaylandOffer nonsense;
    // The size field says 3, less than the 8-byte header it stands in.
    console::read_wayland_events(std::string("\x01\0\0\0\0\0\x03\0garbage!", 16), nonsense);
    EXPECT_TRUE(nonsense.error);
}

} // namespace
