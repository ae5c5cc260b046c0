#pragma once

#include "console/model/box.h"

#include <ostream>

// Boxes in a failed expectation as they are written in the tests: x, y, width, height. Every
// test that compares boxes includes this, so that one printer serves them all.
namespace console {
inline void PrintTo(const Box& box, std::ostream* out) {
    *out << '{' << box.x << ", " << box.y << ", " << box.width << ", " << box.height << '}';
}
} // namespace console
