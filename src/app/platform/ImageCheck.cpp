/*
 * Judges a picture from its raw bytes without decoding any pixels. A path goes through a size
 * check and a full read into memory, then joins the route that callers already holding bytes take
 * directly. There the leading bytes pick the PNG or JPEG reader, which yields format, dimensions
 * and an end-marker flag, and those are tested in turn. The first failed test decides the answer,
 * a phrase that reads on from a file's name; an empty string means the picture passed.
 */
#include "app/platform/ImageCheck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace spades {
namespace {

// The caller must make sure that at + 3 is inside the view. Each byte goes through uint8_t first,
// since a signed char of 0x80 or more would otherwise spread its sign over the higher bits.
uint32_t Be32(std::string_view b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
}
uint32_t Be16(std::string_view b, size_t at) { return uint32_t(uint8_t(b[at])) << 8 | uint32_t(uint8_t(b[at + 1])); }

// 33 bytes are the 8 of the signature plus the 25 of a whole IHDR chunk; the 12 of an IEND chunk
// make 45.
std::optional<ImageHeader> ReadPng(std::string_view b) {
    // Signature, then the IHDR chunk: length 13, "IHDR", width, height.
    if (b.size() < 33 || b.substr(12, 4) != "IHDR") return std::nullopt;
    ImageHeader h;
    h.format = ImageFormat::Png;
    h.width = Be32(b, 16);
    h.height = Be32(b, 20);
    // The last chunk is IEND: length 0, "IEND", its CRC.
    h.complete = b.size() >= 45 && b.substr(b.size() - 8, 4) == "IEND";
    return h;
}

std::optional<ImageHeader> ReadJpeg(std::string_view b) {
    // Starts behind the two-byte start marker, which ReadImageHeader has already matched.
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (uint8_t(b[at]) != 0xFF) return std::nullopt;
        const uint8_t marker = uint8_t(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        const uint32_t length = Be16(b, at + 2);
        if (length < 2) return std::nullopt;
        // Start of frame (baseline, progressive and the rest), not DHT, JPG or DAC.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > b.size()) return std::nullopt;
            ImageHeader h;
            h.format = ImageFormat::Jpeg;
            h.height = Be16(b, at + 5);
            h.width = Be16(b, at + 7);
            h.complete = b.size() >= 2 && uint8_t(b[b.size() - 2]) == 0xFF && uint8_t(b[b.size() - 1]) == 0xD9;
            return h;
        }
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // puts the next marker at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

}  // namespace

std::optional<ImageHeader> ReadImageHeader(std::string_view bytes) {
    if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return ReadPng(bytes);
    if (bytes.size() >= 3 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8 && uint8_t(bytes[2]) == 0xFF)
        return ReadJpeg(bytes);
    return std::nullopt;
}

std::string CheckPictureFile(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return "cannot be read";
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (int64_t(size) > kMaxPictureFileBytes)
        return "is larger than " + std::to_string(kMaxPictureFileBytes >> 20) + " MB";
    std::ifstream in(path, std::ios::binary);
    std::string bytes(size, '\0');
    if (!in.read(bytes.data(), std::streamsize(size))) return "cannot be read";
    return CheckPictureBytes(bytes, LowerExtension(path));
}

std::string CheckPictureBytes(std::string_view bytes, std::string_view extension) {
    std::string ext(extension);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const std::optional<ImageHeader> h = ReadImageHeader(bytes);
    if (!h) return "is not a PNG or JPEG picture";
    // Any other extension, or none, leaves both false and accepts either format.
    const bool namedPng = ext == ".png", namedJpeg = ext == ".jpg" || ext == ".jpeg";
    if ((namedPng && h->format != ImageFormat::Png) || (namedJpeg && h->format != ImageFormat::Jpeg))
        return "is not the format its name says";
    if (h->width <= 0 || h->height <= 0) return "has no pixels";
    // The sides are tested first, which keeps the product small enough for int64_t. 8192x2048 just
    // passes; 8192x4096 has too many pixels.
    if (h->width > kMaxPictureSide || h->height > kMaxPictureSide || h->width * h->height > kMaxDecodedPixels)
        return "claims " + std::to_string(h->width) + "x" + std::to_string(h->height) + " pixels, more than is decoded";
    if (!h->complete) return "is cut short";
    return "";
}

}  // namespace spades
