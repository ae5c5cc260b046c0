#include "console.h"
#include "headless_host.h"
#include "trail.h"

int main() {
    console::HeadlessHost host;
    return console::run(host, zarnline::zarnline_main);
}
