/*
 * Turns X events into what the window host acts on. happening_of sorts an event first; the host
 * then hands a key's symbol to key_text and a click's time and place to ClickCounter. Between
 * events only the counter keeps anything: the last press and the count it reached.
 */
#include "console/hosts/window/x11/x11_input.h"

#include <X11/keysym.h>
#include <cstdlib>

namespace console {
namespace {

bool is_lone_modifier(KeySym symbol) {
    switch (symbol) {
    case XK_Shift_L:
    case XK_Shift_R:
    case XK_Control_L:
    case XK_Control_R:
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
    case XK_Super_L:
    case XK_Super_R:
    case XK_Hyper_L:
    case XK_Hyper_R:
    case XK_ISO_Level3_Shift: // AltGr
    case XK_Caps_Lock:
    case XK_Shift_Lock:
    case XK_Num_Lock:
    case XK_Mode_switch:
        return true;
    default:
        return false;
    }
}

} // namespace

std::string key_text(KeySym symbol) {
    if (is_lone_modifier(symbol)) return {};
    // An unnamed symbol still gives "key", because the host takes empty text as no key at all.
    const char* name = symbol == NoSymbol ? nullptr : XKeysymToString(symbol);
    return name && *name ? name : "key";
}

int ClickCounter::press(Time time, int x, int y) {
    // Measured from the last press, not the first: presses on one spot at 1000, 1400 and 1800 ms
    // count 1, 2, 3, and one at 2301 starts again at 1.
    const bool continues = count_ > 0 && time - last_ <= double_click_ms &&
                           std::abs(x - x_) <= radius && std::abs(y - y_) <= radius;
    count_ = continues ? count_ + 1 : 1;
    last_ = time;
    x_ = x;
    y_ = y;
    return count_;
}

Happening happening_of(const XEvent& event, Window window, const WindowAtoms& atoms) {
    switch (event.type) {
    case KeyPress:
        return Happening::key;
    case ButtonPress:
        return event.xbutton.button == Button1 ? Happening::click : Happening::nothing;
    case ClientMessage:
        // Without the None test, a message of type None would match atoms never filled in, as over
        // another client's window.
        if (event.xclient.message_type != atoms.protocols || event.xclient.format != 32 ||
            atoms.protocols == None) {
            return Happening::nothing;
        }
        if (static_cast<Atom>(event.xclient.data.l[0]) == atoms.delete_window)
            return Happening::close;
        if (static_cast<Atom>(event.xclient.data.l[0]) == atoms.ping) return Happening::ping;
        return Happening::nothing;
    case Expose:
    case MapNotify:
        return event.xany.window == window ? Happening::shown_anew : Happening::nothing;
    case ConfigureNotify:
        return event.xconfigure.window == window ? Happening::resized : Happening::nothing;
    case DestroyNotify:
        // The window destroyed, not the one reporting it, so a child's end is not taken for ours.
        return event.xdestroywindow.window == window ? Happening::gone : Happening::nothing;
    default:
        return Happening::nothing;
    }
}

} // namespace console
