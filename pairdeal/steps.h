#pragma once

#include "console/console.h"

namespace pairdeal {

// pairDeal runs as a program with break checking on: before every step it takes, a break key
// (or a terminating signal, or Ctrl+Z) that came in the meantime acts, so a break ends the run
// between two steps and never in the middle of one. Every step of the title screen, the deal
// and the board goes through `steps`, and every loop test through `as_step`.

// Runs each step in turn, each after a check.
template <typename... Step> void steps(Step&&... step) {
    ((console::check_break(), step()), ...);
}

// A loop's or an if's test is a step too: `while (as_step(card <= 40))`. The tests are plain
// comparisons, with nothing of their own for the check to come before.
inline bool as_step(bool test) {
    console::check_break();
    return test;
}

} // namespace pairdeal
