#include "console/console.h"
#include "console/hosts/text/text_terminal_host.h"
#include "pairdeal/deal.h"

int main() {
    int status = 0;
    {
        console::TextTerminalHost host;
        status = console::run(host, pairdeal::pairdeal_main);
    }
    console::end_process(status);
}
