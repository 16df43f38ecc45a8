#include "TileImage.h"

#include <cstddef>

namespace sitemap {

namespace {

int bigEndian(const std::string& bytes, std::size_t at, int count)
{
    long value = 0;
    for (int k = 0; k < count; ++k)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
    return value > 0x7fffffff ? 0x7fffffff : static_cast<int>(value);
}

// PNG: the signature, then the IHDR chunk's width and height (four bytes each).
std::optional<ImageSize> pngSize(const std::string& bytes)
{
    static const std::string signature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() < 24 || bytes.compare(0, 8, signature) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    return ImageSize{bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4)};
}

// JPEG: the segments after the start of the image, up to the first start of
// a frame, which holds the height and then the width (two bytes each).
std::optional<ImageSize> jpegSize(const std::string& bytes)
{
    if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xD8)
        return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF)
            return std::nullopt;
        const unsigned char marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length follows
            at += 2;
            continue;
        }
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
            return at + 9 <= bytes.size() ? std::optional<ImageSize>(ImageSize{bigEndian(bytes, at + 7, 2),
                                                                                bigEndian(bytes, at + 5, 2)})
                                          : std::nullopt;
        if (marker == 0xD9 || marker == 0xDA) // the end, or the scan, before any frame
            return std::nullopt;
        const int length = bigEndian(bytes, at + 2, 2);
        if (length < 2)
            return std::nullopt;
        at += 2 + static_cast<std::size_t>(length);
    }
    return std::nullopt;
}

} // namespace

std::optional<ImageSize> declaredImageSize(const std::string& bytes)
{
    if (const auto size = pngSize(bytes))
        return size;
    return jpegSize(bytes);
}

std::string tileImageProblem(const std::string& bytes)
{
    const auto size = declaredImageSize(bytes);
    if (!size)
        return "the server's reply is no image";
    if (size->width > largestTileSide || size->height > largestTileSide)
        return "the server's image is " + std::to_string(size->width) + " x " + std::to_string(size->height) +
               " pixels, larger than any tile";
    return {};
}

} // namespace sitemap
