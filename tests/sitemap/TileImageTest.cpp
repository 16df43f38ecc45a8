// The size a tile server's image declares, read before it is decoded.
#include "sitemap/TileImage.h"

#include <gtest/gtest.h>

#include <string>

using namespace sitemap;

namespace {

std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (const int v : values)
        out += static_cast<char>(v);
    return out;
}

// A PNG's signature and IHDR chunk (its CRC left out: only the header is read).
std::string pngHeader(unsigned width, unsigned height)
{
    std::string out("\x89PNG\r\n\x1a\n", 8);
    out += bytes({0, 0, 0, 13}) + "IHDR";
    for (const unsigned v : {width, height})
        out += bytes({static_cast<int>(v >> 24 & 0xFF), static_cast<int>(v >> 16 & 0xFF),
                      static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v & 0xFF)});
    return out + bytes({8, 2, 0, 0, 0});
}

// A JPEG's start, an APP0 segment of 16 bytes, then a start of frame of the
// kind given (0xC0 baseline, 0xC2 progressive) for height and width.
std::string jpegHeader(int frame, int height, int width)
{
    std::string out = bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 16}) + "JFIF" + std::string(10, '\0');
    return out + bytes({0xFF, frame, 0, 17, 8, height >> 8, height & 0xFF, width >> 8, width & 0xFF, 3});
}

struct SizeCase {
    const char* what;
    std::string bytes;
    bool known;
    int width, height;
    const char* problem; // empty where the tile may be decoded
};

TEST(TileImage, TheSizeComesFromTheHeaderAndOnlyATilesIsDecoded)
{
    const SizeCase cases[] = {
        {"a tile", pngHeader(256, 256), true, 256, 256, ""},
        {"a tile for dense screens", pngHeader(512, 512), true, 512, 512, ""},
        {"a PNG declaring gigapixels", pngHeader(60000, 60000), true, 60000, 60000,
         "the server's image is 60000 x 60000 pixels, larger than any tile"},
        {"a PNG wider than any tile, however low", pngHeader(4096, 1), true, 4096, 1,
         "the server's image is 4096 x 1 pixels, larger than any tile"},
        {"a side past what an int holds", pngHeader(0xFFFFFFFFu, 256), true, 0x7FFFFFFF, 256,
         "the server's image is 2147483647 x 256 pixels, larger than any tile"},
        {"a baseline JPEG after an APP0 segment", jpegHeader(0xC0, 256, 512), true, 512, 256, ""},
        {"a progressive JPEG declaring 65535 square", jpegHeader(0xC2, 65535, 65535), true, 65535, 65535,
         "the server's image is 65535 x 65535 pixels, larger than any tile"},
        {"a JPEG cut before its frame", jpegHeader(0xC0, 256, 256).substr(0, 24), false, 0, 0,
         "the server's reply is no image"},
        {"a PNG cut in its header", pngHeader(256, 256).substr(0, 20), false, 0, 0, "the server's reply is no image"},
        {"a page", "<html>not an image</html>", false, 0, 0, "the server's reply is no image"},
        {"nothing", "", false, 0, 0, "the server's reply is no image"},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto size = declaredImageSize(c.bytes);
        ASSERT_EQ(size.has_value(), c.known);
        if (size) {
            EXPECT_EQ(size->width, c.width);
            EXPECT_EQ(size->height, c.height);
        }
        EXPECT_EQ(tileImageProblem(c.bytes), c.problem);
    }
}

} // namespace
