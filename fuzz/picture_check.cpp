// The look at a picture's header before decoding: any bytes are answered without a crash,
// and a file the check accepts is one that claims a decodable size and is complete.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/platform/ImageCheck.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "spades-fuzz-picture-XXXXXX").string();
        Require(mkdtemp(pattern.data()) != nullptr);
        return pattern;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<spades::ImageHeader> header = spades::ReadImageHeader(bytes);
    // The file check reads the same header: named for what it is, it decides the same way.
    const std::string name = header && header->format == spades::ImageFormat::Jpeg ? "/picture.jpg" : "/picture.png";
    const std::string path = Folder() + name;
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }
    const std::string why = spades::CheckPictureFile(path);
    std::filesystem::remove(path);
    if (!why.empty()) return 0;
    Require(header.has_value());
    Require(header->complete);
    Require(header->width > 0 && header->height > 0);
    Require(header->width <= spades::kMaxPictureSide && header->height <= spades::kMaxPictureSide);
    Require(header->width * header->height <= spades::kMaxDecodedPixels);
    return 0;
}
