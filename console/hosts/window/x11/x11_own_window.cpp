/*
 * Makes the host's own window and speaks for it to the window manager. create_own_window picks a
 * place on the primary monitor, describes the window by its properties, fills in the caller's
 * atoms and only then maps it; happening_of later compares messages with those same atoms.
 * Fullscreen requests and ping answers go to the root window, where the window manager listens.
 * The monitor and refresh queries fall back to plain values where RandR cannot answer.
 */
#include "console/hosts/window/x11/x11_own_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <unistd.h>

namespace console {
namespace {

void set_cardinal(Display* display, Window window, const char* property, long value) {
    // Xlib takes 32-bit property items as an array of long, even where a long has 64 bits, so the
    // value must stay a long.
    XChangeProperty(display, window, XInternAtom(display, property, False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&value), 1);
}

void name_window(Display* display, Window window, const ProgramIdentity& identity, const Box& where,
                 bool size_asked) {
    XSizeHints size{};
    // Where it was placed is the program's choice, as SDL tells it; a size from -geometry is
    // the user's.
    size.flags = USPosition | (size_asked ? USSize : PSize);
    size.x = where.x;
    size.y = where.y;
    size.width = where.width;
    size.height = where.height;
    XWMHints hints{};
    // The input hint asks the window manager to give the window keyboard focus; key presses depend
    // on it.
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    // Xlib only reads what it is handed here.
    char* window_class = const_cast<char*>(identity.window_class.c_str());
    XClassHint class_hint{window_class, window_class};
    XTextProperty title{};
    char* title_text = const_cast<char*>(identity.name.c_str());
    // This allocates title.value, which is freed once the properties are set. It types the text as
    // STRING, which is Latin-1, so the name is set again below as UTF-8.
    XStringListToTextProperty(&title_text, 1, &title);
    XSetWMProperties(display, window, &title, &title, nullptr, 0, &size, &hints, &class_hint);
    XFree(title.value);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    for (const char* property : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
        XChangeProperty(display, window, XInternAtom(display, property, False), utf8, 8,
                        PropModeReplace,
                        reinterpret_cast<const unsigned char*>(identity.name.data()),
                        static_cast<int>(identity.name.size()));
    }
    // A process id means something only beside the name of its machine, which XSetWMProperties has
    // already stored in WM_CLIENT_MACHINE.
    set_cardinal(display, window, "_NET_WM_PID", static_cast<long>(::getpid()));
    const Atom normal = XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&normal), 1);
    // A window that changes in a few lines at a time gains nothing from a compositor's copy.
    set_cardinal(display, window, "_NET_WM_BYPASS_COMPOSITOR", 1);
}

} // namespace

Box primary_monitor(Display* display) {
    const int screen = DefaultScreen(display);
    Box monitor{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    int event_base = 0, error_base = 0, count = 0;
    if (XRRQueryExtension(display, &event_base, &error_base)) {
        if (XRRMonitorInfo* monitors =
                XRRGetMonitors(display, RootWindow(display, screen), True, &count)) {
            for (int i = 0; i < count; ++i) {
                // The first monitor stands in until a primary one is met: with the second of two
                // marked primary, the first is taken at 0 and replaced at 1. With none marked, the
                // first stays; with no list, the whole screen does.
                if (monitors[i].primary || i == 0) {
                    monitor = {monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
                }
            }
            XRRFreeMonitors(monitors);
        }
    }
    return monitor;
}

// The current rate in whole hertz, or 60 where RandR is missing, gives no configuration or reports
// a rate of zero or less. The host paces its presentations by it.
int refresh_rate(Display* display) {
    int event_base = 0, error_base = 0;
    if (!XRRQueryExtension(display, &event_base, &error_base)) return 60;
    XRRScreenConfiguration* config = XRRGetScreenInfo(display, DefaultRootWindow(display));
    if (!config) return 60;
    const short rate = XRRConfigCurrentRate(config);
    XRRFreeScreenConfigInfo(config);
    return rate > 0 ? rate : 60;
}

Window create_own_window(Display* display, const WindowGeometry& asked,
                         const ProgramIdentity& identity, int width, int height,
                         WindowAtoms& atoms) {
    const int screen = DefaultScreen(display);
    const Box where =
        own_window_box(asked, width, height, primary_monitor(display),
                       {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)});
    XSetWindowAttributes attributes{};
    // The server itself fills newly exposed parts with this black, before any picture reaches
    // them.
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.border_pixel = 0;
    // StructureNotifyMask brings the map, resize and destroy events that happening_of sorts.
    // Client messages such as close and ping need no mask.
    attributes.event_mask = KeyPressMask | ButtonPressMask | ExposureMask | StructureNotifyMask;
    const Window window = XCreateWindow(
        display, RootWindow(display, screen), where.x, where.y, static_cast<unsigned>(where.width),
        static_cast<unsigned>(where.height), 0, CopyFromParent, InputOutput, CopyFromParent,
        CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    // XCreateWindow picks the id without waiting for the server, so an id here does not prove that
    // the window exists; a refusal arrives later as an X error.
    if (window == None) return None;
    // Set before mapping, since a window manager reads these properties when the window asks to be
    // shown. A width above 0 means the user asked for the size.
    name_window(display, window, identity, where, asked.width > 0);
    atoms.protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    atoms.delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    atoms.ping = XInternAtom(display, "_NET_WM_PING", False);
    // Listing the delete protocol makes closing arrive as a message; without it a window manager
    // would usually cut the whole connection.
    Atom protocols[] = {atoms.delete_window, atoms.ping};
    XSetWMProtocols(display, window, protocols, 2);
    XMapRaised(display, window);
    // Placed again once mapped: a window manager may have put it elsewhere.
    XMoveWindow(display, window, where.x, where.y);
    XFlush(display);
    return window;
}

// Only a request: a mapped window's state is the window manager's to change. If it agrees, the new
// size comes back as a ConfigureNotify, and the host takes width and height from that. The item at
// index 2 stays 0, meaning no second state to change.
void ask_fullscreen(Display* display, Window window, bool fullscreen) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = fullscreen ? 1 : 0; // add, remove
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[3] = 1; // from an application
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &event);
    XFlush(display);
}

void answer_ping(Display* display, const XEvent& ping) {
    // The answer is the ping itself sent back with only its window changed to the root; its data
    // must stay as it came, for the window manager to match it to what it asked.
    XEvent reply = ping;
    const Window root = DefaultRootWindow(display);
    reply.xclient.window = root;
    XSendEvent(display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
}

// One bitmap with its single bit clear serves as both shape and mask, and a clear mask bit is
// transparent, so nothing shows whatever the colours. The server keeps what the cursor needs, so
// the bitmap can go at once; the caller must free the cursor.
Cursor blank_cursor(Display* display, Window window) {
    static const char nothing[1] = {0};
    const Pixmap empty = XCreateBitmapFromData(display, window, nothing, 1, 1);
    XColor black{};
    const Cursor cursor = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display, empty);
    return cursor;
}

} // namespace console
