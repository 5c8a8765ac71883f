/*
 * Builds a PNG in memory, resizes pictures and writes bytes to disk. EncodePng lays the pixels out
 * as rows, has ZlibStored wrap them uncompressed, and has PutChunk frame each part with its length
 * and CRC. Two checksums are involved: Adler-32 closes the zlib stream, and CRC-32 closes every
 * chunk around it. Bad input and failed writes are reported by exceptions.
 */
#include "PngWriter.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>

namespace {

// Works a byte at a time through a table built on the first call. The value is inverted on entry
// and on return, so passing an earlier result as crc continues the sum over further data.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Empty data gives 1. Reducing at every byte keeps both sums below 65521, so the additions cannot
// overflow. A single byte 97 makes a and b both 98, which gives 0x00620062.
std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}

// The type is exactly four characters, with no terminator copied. The length counts the data
// alone, while the CRC covers type and data, hence the start mark taken after the length is
// written.
void PutChunk(std::vector<std::uint8_t>& out, const char type[4],
              const std::vector<std::uint8_t>& data) {
    PutBigEndian(out, std::uint32_t(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored blocks, each at most 65535 bytes long.
std::vector<std::uint8_t> ZlibStored(const std::vector<std::uint8_t>& raw) {
    // The two-byte zlib header; read as one big-endian number it must be a multiple of 31, and
    // 0x7801 is 31 * 991.
    std::vector<std::uint8_t> out = {0x78, 0x01};
    std::size_t pos = 0;
    // The body runs at least once, so empty input still gets its final block. An input of 70000
    // bytes becomes blocks of 65535 and 4465.
    do {
        std::size_t length = std::min<std::size_t>(raw.size() - pos, 65535);
        bool last = pos + length == raw.size();
        // The lowest bit marks the last block, and the zero type bits above it mean stored.
        out.push_back(last ? 1 : 0);
        // The length goes low byte first, followed by its complement, unlike the big-endian
        // checksum at the end of the stream.
        out.push_back(std::uint8_t(length));
        out.push_back(std::uint8_t(length >> 8));
        out.push_back(std::uint8_t(~length));
        out.push_back(std::uint8_t(~length >> 8));
        out.insert(out.end(), raw.begin() + pos, raw.begin() + pos + length);
        pos += length;
    } while (pos < raw.size());
    PutBigEndian(out, Adler32(raw));
    return out;
}

} // namespace

std::vector<std::uint8_t> EncodePng(const TBitmap& bitmap) {
    if (bitmap.Empty())
        throw std::invalid_argument("cannot encode an empty picture");
    std::vector<std::uint8_t> header;
    PutBigEndian(header, std::uint32_t(bitmap.Width()));
    PutBigEndian(header, std::uint32_t(bitmap.Height()));
    // Bit depth 8, colour type 2 (RGB), deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, 2, 0, 0, 0});

    std::vector<std::uint8_t> raw;
    // Each row is one filter byte plus three bytes a pixel, so a 32 by 32 picture takes 32 * 97 =
    // 3104 bytes.
    raw.reserve(std::size_t(bitmap.Height()) * (1 + 3 * std::size_t(bitmap.Width())));
    for (int y = 0; y < bitmap.Height(); ++y) {
        raw.push_back(0); // filter type None
        for (int x = 0; x < bitmap.Width(); ++x) {
            TColor c = bitmap.Pixel(x, y);
            // Red is taken from bits 16 to 23 of the colour, green from 8 to 15 and blue from the
            // lowest eight.
            raw.insert(raw.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
        }
    }

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", ZlibStored(raw));
    PutChunk(png, "IEND", {});
    return png;
}

TBitmap ScaleNearest(const TBitmap& bitmap, int width, int height) {
    if (bitmap.Empty() || width < 1 || height < 1)
        throw std::invalid_argument("cannot scale to or from an empty picture");
    TBitmap scaled(width, height);
    // Each target pixel takes the source pixel under its centre.
    for (int y = 0; y < height; ++y) {
        // Doubling both sides keeps the half-pixel centre in whole numbers, and 64 bits keep the
        // product from overflowing. Going from 4 rows to 2 picks rows 1 and 3; the result stays
        // below the source height even for the last row.
        int sourceY = int((2 * std::int64_t(y) + 1) * bitmap.Height() / (2 * std::int64_t(height)));
        for (int x = 0; x < width; ++x) {
            int sourceX =
                int((2 * std::int64_t(x) + 1) * bitmap.Width() / (2 * std::int64_t(width)));
            scaled.SetPixel(x, y, bitmap.Pixel(sourceX, sourceY));
        }
    }
    return scaled;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes what is still buffered, so the one check after it catches a failure to open,
    // write or flush.
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path);
}
