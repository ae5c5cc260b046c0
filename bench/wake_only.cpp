// What a process costs that does nothing but sleep and wake at a display's 60 Hz: the floor
// under any program that presents that often. Prints its own CPU seconds for 10 s.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

int main() {
    using namespace std::chrono;
    const auto step = duration_cast<steady_clock::duration>(duration<double>(1.0 / 60));
    auto next = steady_clock::now();
    for (int i = 0; i < 600; ++i) {
        next += step;
        std::this_thread::sleep_until(next);
    }
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    std::printf("%.3f\n",
                static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9);
}
