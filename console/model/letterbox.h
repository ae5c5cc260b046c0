#pragma once

#include "console/model/box.h"

namespace console {

// The largest box of the given aspect (width : height, in the same units) that fits in
// width × height, rounded to the nearest unit and centred; the rest is border.
Box fit_centred(int width, int height, int aspect_width, int aspect_height);

} // namespace console
