/*
 * Turns arguments into a list of option ids and values by looking each dashed name up in the
 * caller's table, and builds the texts and exit statuses that go with a command line. Reading
 * stops at the first error, which comes back as text in the result beside the options read so far;
 * nothing is printed until the caller passes that text on.
 */
#include "console/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace console {
namespace {

// The first rule of a name wins. The result points into the caller's table, or is null for an
// unknown name.
const OptionRule* find(std::span<const OptionRule> table, std::string_view name) {
    for (const OptionRule& rule : table)
        if (rule.name == name) return &rule;
    return nullptr;
}

std::string quoted(std::string_view arg) {
    std::string text = "'";
    text += arg;
    text += '\'';
    return text;
}

} // namespace

CommandLine read_command_line(std::span<const std::string_view> args,
                              std::span<const OptionRule> table) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--") break;
        if (!arg.starts_with('-') || arg == "-") continue;
        // Without a `=`, find gives npos and the whole argument is kept. `--root=5` gives `--root`
        // here and the name `root` below.
        const std::string_view written = arg.substr(0, arg.find('='));
        const std::string_view name = written.substr(written.starts_with("--") ? 2 : 1);
        const OptionRule* rule = find(table, name);
        if (rule == nullptr) {
            line.error = "unknown option " + quoted(written);
            return line;
        }
        GivenOption given{rule->id, {}};
        // A shorter `written` means there was a `=`, so `--root=` counts as giving a value, an
        // empty one.
        if (written.size() < arg.size()) {
            if (!rule->takes_value) {
                line.error = "option " + quoted(written) + " takes no value";
                return line;
            }
            given.value = arg.substr(written.size() + 1);
        } else if (rule->takes_value) {
            if (i + 1 == args.size()) {
                line.error = "option " + quoted(written) + " needs a value";
                return line;
            }
            // Taken as it stands and stepped over, so even a value that starts with a dash, or
            // `--` itself, is not read as an option.
            given.value = args[++i];
        }
        line.options.push_back(std::move(given));
        if (rule->ends_reading) break;
    }
    return line;
}

int usage_error(std::string_view program, std::string_view error) {
    const int name = static_cast<int>(program.size());
    std::fprintf(stderr, "%.*s: %.*s\nTry '%.*s --help' for more information.\n", name,
                 program.data(), static_cast<int>(error.size()), error.data(), name,
                 program.data());
    return 2;
}

std::string version_text(std::string_view program) {
    std::string text(program);
    text += " (zarn-games) " ZARN_VERSION "\n"
            "Copyright (C) 2026 The Zarn Board System\n"
            "License Expat (MIT): <https://spdx.org/licenses/MIT.html>\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n";
    return text;
}

std::string_view help_footer() {
    return "Report bugs to: <sysop@example.org>\n"
           "Home page: <https://example.org/>\n";
}

int print_info(std::string_view program, std::string_view text) {
    // Cleared so that an older error is not reported as the reason for this one.
    errno = 0;
    // Output may sit in stdio's buffer, so a full disk may show only at the flush.
    const bool written =
        std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    if (written) return 0;
    const int error = errno;
    std::fprintf(stderr, "%.*s: write error: %s\n", static_cast<int>(program.size()),
                 program.data(), error ? std::strerror(error) : "output failed");
    return 1;
}

} // namespace console
