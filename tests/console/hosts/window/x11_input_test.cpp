// clang-format off
// Before Xlib, whose None and Bool macros would otherwise rename parts of it.
#include <gtest/gtest.h>
// clang-format on
#include "console/hosts/window/common/session_bus_inhibit.h"
#include "console/hosts/window/x11/x11_input.h"

#include <X11/keysym.h>
#include <string>

namespace {

using console::ClickCounter;
using console::Happening;

// Empty text is how key_text marks a key that ends nothing, so a key that should count must never
// give it.
TEST(X11Keys, LoneModifiersEndNothingAndEveryOtherKeyHasAText) {
    for (KeySym modifier :
         {XK_Shift_L, XK_Shift_R, XK_Control_L, XK_Control_R, XK_Alt_L, XK_Alt_R, XK_Meta_L,
          XK_Super_L, XK_Super_R, XK_ISO_Level3_Shift, XK_Caps_Lock, XK_Num_Lock, XK_Mode_switch}) {
        EXPECT_EQ(console::key_text(modifier), "") << XKeysymToString(modifier);
    }
    EXPECT_EQ(console::key_text(XK_space), "space");
    EXPECT_EQ(console::key_text(XK_a), "a");
    EXPECT_EQ(console::key_text(XK_Escape), "Escape");
    EXPECT_EQ(console::key_text(XK_KP_Enter), "KP_Enter");
    // A key with no symbol in the keymap still ends it.
    EXPECT_EQ(console::key_text(NoSymbol), "key");
}

TEST(X11Clicks, CountOnWithinTheDoubleClickTimeAndNearTheLast) {
    struct Press {
        Time time;
        int x, y;
        int count;
    };
    // Each press is measured against the one just before it, not the first of its run: 2100 is
    // 1100 ms after the first press yet counts as the fourth, being exactly 500 ms after 1600. At
    // 2601 the gap is 501, so counting restarts. The move from x 12 to 45 is 33 pixels and
    // restarts it too, and that press becomes the new reference: 43 - 11 = 32 is still near
    // enough.
    const Press presses[] = {
        {1000, 10, 10, 1}, {1200, 12, 11, 2}, // a double-click
        {1600, 12, 11, 3}, {2100, 12, 11, 4}, // on counting: each gap at most 500 ms
        {2601, 12, 11, 1},                    // too late: a new count
        {2700, 45, 11, 1},                    // too far away
        {2800, 45, 43, 2},                    // within 32 pixels on both axes
    };
    // One counter serves the whole table, so the rows depend on their order.
    ClickCounter clicks;
    for (const Press& press : presses) {
        EXPECT_EQ(clicks.press(press.time, press.x, press.y), press.count)
            << "at " << press.time << " ms, " << press.x << "," << press.y;
    }
}

TEST(X11Events, WhatEachEventAsksOfTheHost) {
    const Window window = 0x400001, other = 0x500001;
    // The events are made by hand and need no X server; the atoms only have to differ from each
    // other and from the 99 used below.
    const console::WindowAtoms atoms{10, 11, 12};
    const auto event_of = [](int type, Window on) {
        XEvent event{};
        event.type = type;
        event.xany.window = on;
        return event;
    };
    XEvent left = event_of(ButtonPress, window), right = left;
    left.xbutton.button = Button1;
    right.xbutton.button = Button3;
    // The copies are taken before the message fields are filled in, so they share just the type
    // and the window.
    XEvent close = event_of(ClientMessage, window), ping = close, other_message = close;
    // A close and a ping have the same message type and format, and only the first data value
    // tells them apart.
    close.xclient.message_type = ping.xclient.message_type = atoms.protocols;
    close.xclient.format = ping.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(atoms.delete_window);
    ping.xclient.data.l[0] = static_cast<long>(atoms.ping);
    other_message.xclient.message_type = 99;
    // These two events carry the window they are about in a member of its own, apart from the
    // common window field. The destroyed event leaves the common field at 0, so it is recognised
    // only if xdestroywindow.window is what gets compared.
    XEvent resized = event_of(ConfigureNotify, window), destroyed = event_of(DestroyNotify, 0);
    resized.xconfigure.window = window;
    destroyed.xdestroywindow.window = window;
    XEvent others_destroyed = destroyed;
    others_destroyed.xdestroywindow.window = other;
    struct Case {
        const char* name;
        XEvent event;
        Happening expected;
    };
    const Case cases[] = {
        {"key", event_of(KeyPress, window), Happening::key},
        {"key release", event_of(KeyRelease, window), Happening::nothing},
        {"left button", left, Happening::click},
        {"right button", right, Happening::nothing},
        {"close", close, Happening::close},
        {"ping", ping, Happening::ping},
        {"another message", other_message, Happening::nothing},
        {"exposure", event_of(Expose, window), Happening::shown_anew},
        {"mapped", event_of(MapNotify, window), Happening::shown_anew},
        {"another's exposure", event_of(Expose, other), Happening::nothing},
        {"resized", resized, Happening::resized},
        {"destroyed", destroyed, Happening::gone},
        {"another destroyed", others_destroyed, Happening::nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(console::happening_of(c.event, window, atoms), c.expected) << c.name;
}

TEST(SessionBus, AddressFromTheEnvironmentOrTheRuntimeDirectory) {
    struct Case {
        const char* address;
        const char* runtime;
        std::string expected;
    };
    // A given address wins over the runtime folder and passes through unchanged, guid and all.
    // Only without one is the address built from the folder, so /run/user/5 becomes
    // unix:path=/run/user/5/bus.
    const Case cases[] = {
        {"unix:path=/run/user/1000/bus", "/elsewhere", "unix:path=/run/user/1000/bus"},
        {"unix:abstract=/tmp/dbus-x,guid=1f", nullptr, "unix:abstract=/tmp/dbus-x,guid=1f"},
        {nullptr, "/run/user/5", "unix:path=/run/user/5/bus"},
        {nullptr, "", ""},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console::session_bus_address(c.address, c.runtime), c.expected)
            << (c.address ? c.address : "(unset)");
    }
}

} // namespace
