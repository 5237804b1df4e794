/*
 * Loads PNG pictures for the module's views. imageNamed splits a name into base and extension,
 * first asks the bundle for the variant matching the screen scale, and falls back to the plain
 * name. UIImageWithContentsOfFile reads the file, bounded in size, decodes it and repacks its
 * pixels into the host image. The image's scale comes from an "@<n>x" in the file name, so a
 * fallback file loads at scale 1.
 */
#include "account/nrvImageNamedBundle.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/RZ_imagedecoder.h"
#include "platform/RZ_kernel.h"

namespace {

// 16 << 20 is 16,777,216 bytes; larger files are refused before any read.
const std::streamoff kMaxImageFile = 16 << 20;

// The n of an "@<n>x" in the file's name, else 1.
float scale_of_name(const std::string& path) {
    const std::string file = path.substr(path.rfind('/') + 1);
    for (size_t at = file.find('@'); at != std::string::npos; at = file.find('@', at + 1)) {
        size_t i = at + 1;
        int n = 0;
        while (i < file.size() && std::isdigit(static_cast<unsigned char>(file[i])) && n < 100) n = n * 10 + (file[i++] - '0');
        if (i > at + 1 && i < file.size() && file[i] == 'x' && n > 0) return static_cast<float>(n);
    }
    return 1;
}

// The extension of a name: what follows its last dot, when that dot does not begin the name.
std::string path_extension(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return "";
    return name.substr(dot + 1);
}

}  // namespace

std::shared_ptr<const host::ViewImage> UIImageWithContentsOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    const std::streamoff size = in.tellg();
    // Empty files are refused as well as oversized ones.
    if (size <= 0 || size > kMaxImageFile) return nullptr;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return nullptr;
    PNG_DecodedPixels decoded{};
    // Any result other than 1 is treated as failure, and no pixel buffer is freed on that path.
    if (PNG_DecodeMemory(&decoded, bytes.data(), static_cast<int32_t>(bytes.size())) != 1) return nullptr;
    const int channels = decoded.bitsPerPixel / 8;
    // Only grey, RGB and RGBA are accepted; two-channel grey-with-alpha is refused. The decoded
    // buffer belongs to this code and is freed on every path after a successful decode.
    if (channels != 1 && channels != 3 && channels != 4) {
        std::free(decoded.pixels);
        return nullptr;
    }
    auto image = std::make_shared<host::ViewImage>();
    image->path = path;
    image->scale = scale_of_name(path);
    image->bitmap = host::Image(static_cast<int32_t>(decoded.width), static_cast<int32_t>(decoded.height));
    const size_t count = static_cast<size_t>(decoded.width) * decoded.height;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = decoded.pixels + i * channels;
        // Grey fills red, green and blue from its one byte; pixels without alpha are opaque.
        const uint32_t r = p[0], g = channels == 1 ? p[0] : p[1], b = channels == 1 ? p[0] : p[2];
        const uint32_t a = channels == 4 ? p[3] : 255;
        // Packs red into the low byte and alpha into the top byte.
        image->bitmap.pixels[i] = a << 24 | b << 16 | g << 8 | r;
    }
    std::free(decoded.pixels);
    return image;
}

std::shared_ptr<const host::ViewImage> UIImageNrvImageNamedBundle::imageNamed(
    const char* name, const std::optional<host::ResourceBundle>& bundle) {
    if (name == nullptr) {
        RZ_knlPrintk("[%s %s:%d] %s", "nrvImageNamedBundle", __func__, __LINE__, "Invalid image name (null)\n");
        return nullptr;
    }
    const host::ResourceBundle where = bundle ? *bundle : host::ResourceBundle::main_bundle();
    const std::string text = name;
    const std::string extension = path_extension(text);
    std::string base = text;
    // "00_check_btn.png" splits into base "00_check_btn" and extension "png". A name starting with
    // a dot, such as ".x", keeps its whole text as the base.
    if (!extension.empty()) base = text.substr(0, text.size() - extension.size() - 1);
    // The scale is rounded, so 2.6 asks for "@3x". A scale of 1 adds no suffix and needs only one
    // lookup.
    const long scale = std::lround(host::screen_main_scale());
    std::string suffix;
    if (scale != 1) suffix.append("@").append(std::to_string(scale)).append("x");
    std::optional<std::string> path = where.path_for_resource(base + suffix, extension);
    if (!path && !suffix.empty()) path = where.path_for_resource(base, extension);
    if (!path) return nullptr;
    return UIImageWithContentsOfFile(*path);
}
