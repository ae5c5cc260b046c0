#include "console/hosts/window/loader/window_module.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <system_error>
#include <utility>

namespace console {

bool display_named(const char* display, const char* wayland_display, const char* video_driver) {
    const auto named = [](const char* value) { return value && *value; };
    return named(display) || named(wayland_display) || named(video_driver);
}

bool plain_x11_first(const char* display, const char* video_driver) {
    return display && *display && !(video_driver && *video_driver);
}

std::vector<std::string> module_paths(const std::string& name, const std::string& relative_dir) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path here = program.parent_path();
    return {(here / name).string(), (here / relative_dir / name).lexically_normal().string()};
}

WindowConnection connect_window(const std::vector<std::string>& modules,
                                const WindowRequest& request) {
    // Each module is looked for at several paths: the first that loads is the one.
    std::vector<std::string> loaded;
    std::vector<std::pair<std::string, std::string>> reasons; // a module's name, why not
    const auto name_of = [](const std::string& path) {
        return std::filesystem::path(path).filename().string();
    };
    for (const std::string& path : modules) {
        const std::string name = name_of(path);
        if (std::find(loaded.begin(), loaded.end(), name) != loaded.end()) continue;
        // The module's own libraries are resolved now, so a missing one is told here and not
        // halfway through a picture.
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            if (const char* reason = ::dlerror()) reasons.emplace_back(name, reason);
            continue;
        }
        auto connect = reinterpret_cast<ConnectWindow>(::dlsym(module, connect_window_symbol));
        if (!connect) continue;
        loaded.push_back(name);
        WindowConnection connection;
        connection.host.reset(connect(&request, &connection.in_screen_saver));
        // A module that cannot serve this display leaves it to the next. One that serves stays
        // loaded: the host's code lives in it until the process ends.
        if (connection.host) return connection;
    }
    // A module found at none of its paths is a broken install.
    std::string told;
    for (const auto& [name, reason] : reasons) {
        if (std::find(loaded.begin(), loaded.end(), name) == loaded.end()) (told += reason) += '\n';
    }
    if (!told.empty()) {
        std::fprintf(stderr, "%s: the window could not be opened:\n%s",
                     program_invocation_short_name, told.c_str());
    }
    return {};
}

} // namespace console
