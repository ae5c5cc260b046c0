#include "console.h"
#include "deal.h"
#include "text_terminal_host.h"

int main() {
    console::TextTerminalHost host;
    return console::run(host, pairdeal::pairdeal_main);
}
