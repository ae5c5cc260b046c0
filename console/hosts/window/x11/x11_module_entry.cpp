#include "console/hosts/window/loader/window_module.h"
#include "console/hosts/window/x11/x11_host.h"

// What the program looks up once it has loaded the module: null where plain X cannot serve,
// and the program then tries the next module.
extern "C" __attribute__((visibility("default"))) console::Host*
zarn_connect_window(const console::WindowRequest* request, bool* in_screen_saver) {
    static_assert(std::is_same_v<decltype(&zarn_connect_window), console::ConnectWindow>);
    return console::connect_host<console::X11Host>(*request, in_screen_saver);
}
