// The smallest C++ program own_memory.py weighs: what any program linking Debian's shared C++
// runtime owns before it does anything of its own.
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    return std::puts(args.front().c_str()) < 0;
}
