#pragma once

#include "console/checked.h"

#include <string>

namespace pairdeal {

// The 20 card pictures, four rows of five code page 437 cells each; picture k holds entries
// 4k - 3 (top) to 4k. Entry 0 and entries 81 to 160 stay empty.
extern console::Table<std::string, 0, 160> picture_rows;

void fill_picture_rows();

// The picture a dealt value shows: v and v + 20 share picture v.
console::Int16 picture_of(console::Int16 value);

} // namespace pairdeal
