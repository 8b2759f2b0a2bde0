// The look at a picture's header before decoding: any bytes are answered without a crash,
// and bytes the check accepts claim a decodable size, are complete and are what their name says.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/platform/ImageCheck.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<spades::ImageHeader> header = spades::ReadImageHeader(bytes);
    for (const std::string_view ext : {".png", ".JPG", ".jpeg", ""}) {
        if (!spades::CheckPictureBytes(bytes, ext).empty()) continue;
        Require(header.has_value());
        Require(header->complete);
        Require(header->width > 0 && header->height > 0);
        Require(header->width <= spades::kMaxPictureSide && header->height <= spades::kMaxPictureSide);
        Require(header->width * header->height <= spades::kMaxDecodedPixels);
        const bool jpeg = header->format == spades::ImageFormat::Jpeg;
        Require(ext.empty() || jpeg == (ext != ".png"));
    }
    return 0;
}
