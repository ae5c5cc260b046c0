#include "console/hosts/window/window_module.h"

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace console {

bool display_named(const char* display, const char* wayland_display, const char* video_driver) {
    const auto named = [](const char* value) { return value && *value; };
    return named(display) || named(wayland_display) || named(video_driver);
}

std::vector<std::string> module_paths(const std::string& name, const std::string& relative_dir) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path here = program.parent_path();
    return {(here / name).string(), (here / relative_dir / name).lexically_normal().string()};
}

WindowConnection connect_window(const std::vector<std::string>& modules, const WindowTarget& target,
                                bool show_frame_rate) {
    std::string reasons;
    for (const std::string& path : modules) {
        // The module's own libraries are resolved now, so a missing one is told here and not
        // halfway through a picture.
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            if (const char* reason = ::dlerror()) (reasons += reason) += '\n';
            continue;
        }
        auto connect = reinterpret_cast<ConnectWindow>(::dlsym(module, connect_window_symbol));
        if (!connect) continue;
        WindowConnection connection;
        connection.host.reset(connect(&target, show_frame_rate, &connection.in_screen_saver));
        // The module stays loaded: the host's code lives in it until the process ends.
        return connection;
    }
    std::fprintf(stderr, "%s: the window could not be opened:\n%s", program_invocation_short_name,
                 reasons.c_str());
    return {};
}

} // namespace console
