#pragma once

#include <string>
#include <string_view>

namespace console {

// Standard base64 (RFC 4648) with padding, as terminal graphics commands carry binary data.
std::string base64_encode(std::string_view bytes);

} // namespace console
