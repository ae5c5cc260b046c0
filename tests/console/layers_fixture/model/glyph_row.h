#pragma once

// A model header that reaches up into the terminal and out into a program: the layer check
// names both includes and lets its own folder's pass.
#include "console/model/screen_model.h"
#include "console/terminal/encoder.h"
#include "zarnline/banner.h"
