#pragma once

#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// The environment a program under test starts with, written out in full: what the test sets,
// on top of the few variables that say nothing about the desktop the tests run on. A display,
// a terminal kind, a locale or a session bus of whoever runs the tests never reaches it.
class Environment {
  public:
    Environment(std::initializer_list<std::pair<std::string, std::string>> settings = {}) {
        for (const char* name : passed_through)
            if (const char* value = std::getenv(name)) values_[name] = value;
        for (const auto& [name, value] : settings)
            values_[name] = value;
    }

    Environment& set(const std::string& name, const std::string& value) {
        values_[name] = value;
        return *this;
    }
    Environment& unset(const std::string& name) {
        values_.erase(name);
        return *this;
    }
    // "NAME=value" lines, for execve.
    std::vector<std::string> entries() const {
        std::vector<std::string> lines;
        for (const auto& [name, value] : values_)
            lines.push_back(name + "=" + value);
        return lines;
    }

  private:
    // Where to find tools, and how the sanitizers of a sanitized build are to report.
    static constexpr const char* passed_through[] = {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS",
                                                     "LSAN_OPTIONS", "TSAN_OPTIONS"};

    std::map<std::string, std::string> values_;
};

// A terminal as most users have one: xterm's colours, UTF-8.
inline Environment terminal_environment(const std::string& term = "xterm-256color") {
    return Environment{{"TERM", term}, {"LANG", "C.UTF-8"}};
}

} // namespace test_support
