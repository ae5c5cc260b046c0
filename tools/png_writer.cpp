/*
 * Builds a PNG file in memory from RGBA pixels. The pixel count is checked first; then the
 * signature, header, compressed rows and end marker are appended in that order to one string. Each
 * chunk passes through the same helper, which adds its length and checksum, so callers supply just
 * the type and the data.
 */
#include "tools/png_writer.h"

#include <stdexcept>
#include <zlib.h>

namespace tools {
namespace {

// Most significant byte first, as PNG stores its integers: 300 becomes 00 00 01 2C.
void append_u32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// A chunk is its length, its type and data, and a CRC over type and data.
void append_chunk(std::string& out, const char* type, const std::string& data) {
    // The length counts the data alone, while the CRC below also covers the four type bytes.
    append_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    const auto* bytes = reinterpret_cast<const Bytef*>(body.data());
    append_u32(out, static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(body.size()))));
}

// Each row behind filter byte 0 (none), the whole compressed at the best level.
std::string image_data(int width, int height, std::span<const std::uint8_t> rgba) {
    // A 2 x 2 image has rows of 8 bytes, so `raw` grows to (8 + 1) * 2 = 18.
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
    std::string raw;
    raw.reserve((row_bytes + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        const auto row = rgba.subspan(static_cast<std::size_t>(y) * row_bytes, row_bytes);
        raw.append(reinterpret_cast<const char*>(row.data()), row.size());
    }
    // An upper bound to allocate by; compress2 replaces it with the length really used, and the
    // resize below cuts off the rest.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("zlib could not compress the image");
    }
    packed.resize(size);
    return packed;
}

} // namespace

std::string encode_png(int width, int height, std::span<const std::uint8_t> rgba) {
    // The signs are tested before the casts, which would turn a negative size into a huge one.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        throw std::invalid_argument("the pixels do not fill the image");
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    append_u32(header, static_cast<std::uint32_t>(width));
    append_u32(header, static_cast<std::uint32_t>(height));
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    header += std::string("\x08\x06\x00\x00\x00",
                          5); // 8 bits, RGBA, deflate, no filter choice, no interlace
    append_chunk(png, "IHDR", header);
    append_chunk(png, "IDAT", image_data(width, height, rgba));
    append_chunk(png, "IEND", "");
    return png;
}

} // namespace tools
