#pragma once
// A look at a picture file before it is decoded: its format and declared size from the
// header, so a file that is no picture, is cut short, claims a size too large to decode
// or is another format than its name says is refused without decoding it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace spades {

enum class ImageFormat { Png, Jpeg };

struct ImageHeader {
    ImageFormat format = ImageFormat::Png;
    int64_t width = 0, height = 0;
    bool complete = false;  // the file's end marker is there
};

// The largest picture decoded: 4096 x 4096 pixels, no side over 8192.
inline constexpr int64_t kMaxDecodedPixels = int64_t(4096) * 4096;
inline constexpr int64_t kMaxPictureSide = 8192;
inline constexpr int64_t kMaxPictureFileBytes = int64_t(32) << 20;

// nullopt when the bytes start no PNG or JPEG picture (or its size cannot be found).
std::optional<ImageHeader> ReadImageHeader(std::string_view bytes);
// Why the file cannot be used as a picture ("" when it can).
std::string CheckPictureFile(const std::string& path);
// The same decision on a file's bytes, named with `extension` (".png", ".jpg", "" for none).
std::string CheckPictureBytes(std::string_view bytes, std::string_view extension);

}  // namespace spades
