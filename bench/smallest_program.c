/* The smallest program own_memory.py weighs: the C library alone. */
#include <stdio.h>

int main(int argc, char** argv) {
    (void)argc;
    return puts(argv[0]) < 0;
}
