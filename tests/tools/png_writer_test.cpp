/*
 * Encodes a small picture and takes the resulting PNG apart again: chunks_of splits the file and
 * checks the checksums, then zlib unpacks the pixel data for comparison with the input rows. A
 * second test checks that pixel data of the wrong size, or an empty image, is refused with an
 * exception.
 */
#include "tools/png_writer.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

// Big-endian, as PNG stores its numbers: 00 00 01 02 gives 258.
std::uint32_t u32_at(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

struct Chunk {
    std::string type;
    std::string data;
};

// The chunks in order, each checked against its CRC.
std::vector<Chunk> chunks_of(const std::string& png) {
    std::vector<Chunk> chunks;
    for (std::size_t at = 8; at < png.size();) {
        const std::uint32_t length = u32_at(png, at);
        // The CRC covers the type and the data but not the length, so both are taken together.
        // Length, type and CRC add 12 bytes around the data, which is the step to the next chunk.
        const std::string body = png.substr(at + 4, 4 + length);
        const auto crc =
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        EXPECT_EQ(u32_at(png, at + 8 + length), crc) << body.substr(0, 4);
        chunks.push_back({body.substr(0, 4), body.substr(4)});
        at += 12 + length;
    }
    return chunks;
}

TEST(PngWriter, WritesTheRowsBehindFilterNoneInOneCompressedChunk) {
    // Two rows of three pixels, each pixel a different colour and transparency.
    std::vector<std::uint8_t> rgba;
    for (std::uint8_t i = 0; i < 6; ++i)
        for (const int channel : {int{i}, 10 * i, 200, 40 * i})
            rgba.push_back(static_cast<std::uint8_t>(channel));
    const std::string png = tools::encode_png(3, 2, rgba);

    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    const std::vector<Chunk> chunks = chunks_of(png);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    // The explicit 13 keeps the zero bytes, at which a plain literal would end. It reads width 3,
    // height 2, 8 bits a channel, colour type 6 (RGBA).
    EXPECT_EQ(chunks[0].data, std::string("\0\0\0\x03\0\0\0\x02\x08\x06\0\0\0", 13));
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    EXPECT_EQ(chunks[2].data, "");

    // Exactly the expected 26 bytes, so longer data makes uncompress fail. The 0x7f filling keeps
    // unwritten bytes from passing for the zero filter bytes.
    std::string raw(2 * (1 + 3 * 4), '\x7f');
    uLongf size = static_cast<uLongf>(raw.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                         reinterpret_cast<const Bytef*>(chunks[1].data.data()),
                         static_cast<uLong>(chunks[1].data.size())),
              Z_OK);
    ASSERT_EQ(size, raw.size());
    std::string want;
    for (int row = 0; row < 2; ++row) {
        want += '\0';
        want.append(reinterpret_cast<const char*>(&rgba[row * 12]), 12);
    }
    EXPECT_EQ(raw, want);
}

TEST(PngWriter, RefusesPixelsThatDoNotFillTheImage) {
    const std::vector<std::uint8_t> five_pixels(20);
    EXPECT_THROW(tools::encode_png(3, 2, five_pixels), std::invalid_argument);
    EXPECT_THROW(tools::encode_png(0, 0, {}), std::invalid_argument);
}

} // namespace
