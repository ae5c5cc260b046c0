#include "console/hosts/window/sdl/video_drivers.h"

#include <SDL.h>
#include <cstdlib>
#include <optional>

namespace console {
namespace {

// Nothing here reads typed text, so X's input method needs no compose table: parsing the
// locale's took a third of the start-up. Wayland's keyboard reads the same variable and
// complains about an empty file on standard error, so there the user's own setting stands.
class ComposeTable {
  public:
    ComposeTable() {
        if (const char* value = std::getenv("XCOMPOSEFILE")) users_ = value;
    }
    void for_driver(const std::string& driver) const {
        if (driver == "x11") {
            setenv("XCOMPOSEFILE", "/dev/null", 1);
        } else if (users_) {
            setenv("XCOMPOSEFILE", users_->c_str(), 1);
        } else {
            unsetenv("XCOMPOSEFILE");
        }
    }

  private:
    std::optional<std::string> users_;
};

std::vector<std::string> sdl_drivers() {
    std::vector<std::string> drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        if (const char* name = SDL_GetVideoDriver(i)) drivers.emplace_back(name);
    }
    return drivers;
}

bool start_on_named_display(bool screen_saver) {
    const ComposeTable compose;
    const auto environment = [](const char* name) -> const char* { return std::getenv(name); };
    for (const std::string& driver : drivers_to_try(sdl_drivers(), environment, screen_saver)) {
        // Built without Wayland, a compositor that went away would pass for the window closed.
        if (!ZARN_WITH_WAYLAND && driver == "wayland") continue;
        compose.for_driver(driver);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    }
    return false;
}

} // namespace

std::vector<std::string> drivers_to_try(const std::vector<std::string>& available,
                                        const EnvironmentLookup& environment, bool screen_saver) {
    const auto named = [&environment](const char* variable) {
        const char* value = environment(variable);
        return value && *value;
    };
    // Looking further (Wayland's default socket, a graphics card) would find, over ssh, the
    // desktop of whoever sits at the machine, and open the window there.
    const bool x11 = named("DISPLAY");
    const bool wayland = !screen_saver && named("WAYLAND_DISPLAY");
    std::vector<std::string> drivers;
    for (const std::string& driver : available) {
        if ((driver == "x11" && x11) || (driver == "wayland" && wayland)) drivers.push_back(driver);
    }
    return drivers;
}

bool start_video(bool screen_saver) {
    // SDL asks both buses for things of its own (the screen saver held off, input methods) and
    // waits without end on one that takes the connection and never answers. Nothing here
    // needs them from SDL: the host asks the session bus itself, without waiting. An address
    // of a kind the bus library does not know fails at once, where an unset one would look
    // further (and could start a bus).
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "disabled:", 1);
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    bool started = false;
    if (chosen && *chosen) {
        ComposeTable().for_driver(chosen);
        started = SDL_Init(SDL_INIT_VIDEO) == 0;
    } else {
        started = start_on_named_display(screen_saver);
    }
    if (!started) return false;
    // The window surface straight to the display where the driver has one of its own: cheaper
    // than a texture for a picture that changes in a few lines at a time. Wayland's and the
    // console's drivers have none; there SDL's surface is a texture's.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (driver != "wayland" && driver != "kmsdrm") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    return true;
}

} // namespace console
