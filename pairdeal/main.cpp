#include "console/console.h"
#include "console/hosts/text/text_terminal_host.h"
#include "pairdeal/deal.h"

int main() {
    console::TextTerminalHost host;
    return console::run(host, pairdeal::pairdeal_main);
}
