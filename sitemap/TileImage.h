#pragma once

// What a tile server's reply says of its image before it is decoded. A reply
// of a few kilobytes may declare an image of gigapixels (zeros compress a
// thousand to one), and the decoder would set out to hold all of it; so the
// size in the image's header is read first, and only a tile's is decoded.

#include <optional>
#include <string>

namespace sitemap {

struct ImageSize {
    int width = 0;
    int height = 0;
};

// The width and height a PNG or JPEG image declares in its header; none for
// other bytes, or where the header is cut short.
std::optional<ImageSize> declaredImageSize(const std::string& bytes);

// The largest side of a tile taken: tiles are 256 pixels square, 512 on
// servers for screens of high density.
constexpr int largestTileSide = 1024;

// Why a reply is not decoded as a tile, for the map's notice: it is no PNG
// or JPEG image, or it declares an image larger than any tile. Empty where
// it may be decoded.
std::string tileImageProblem(const std::string& bytes);

} // namespace sitemap
