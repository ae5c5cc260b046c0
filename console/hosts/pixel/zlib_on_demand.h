#pragma once

#include <string>
#include <string_view>

// zlib, loaded the first time a picture is to be compressed rather than with the program: only
// kitty images are, and a library linked in is mapped and initialised in every run (some 84 kB
// of a terminal run's peak memory) whether a picture is ever compressed or not.
namespace console {

// Whether zlib is there to compress with; loads it on the first call.
bool zlib_available();

// `raw` in the zlib format (kitty's o=z); only once zlib_available() said so.
std::string zlib_compress(std::string_view raw);

} // namespace console
