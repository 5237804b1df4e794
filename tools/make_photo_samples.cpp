// Writes the sample picture library into data/pictures/: small generated JPEGs in several sizes
// and EXIF orientations, a PNG, one picture kept in the cloud (cloud/) and the two camera stills
// (camera/back.jpg, camera/front.jpg). Run from the repository's top folder:
//
//     build/tools/make_photo_samples [data_dir]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/host_image.h"
#include "host/host_photo_reader.h"
#include "host/host_png.h"

namespace {

// A picture of plain bands with a marked top-left corner, so a turned one shows which way is up.
host::Image bands(int w, int h, uint32_t a, uint32_t b) {
    host::Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.at(x, y) = (y * 4 / h) % 2 ? b : a;
    for (int y = 0; y < h / 4; ++y)
        for (int x = 0; x < w / 4; ++x) image.at(x, y) = 0xFFFFFFFFu;
    return image;
}

bool write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path root = std::filesystem::path(argc > 1 ? argv[1] : "data") / "pictures";
    struct Sample {
        const char* name;
        int w, h, exif;
        bool big;
        uint32_t a, b;
    };
    const Sample samples[] = {
        {"harbour.jpg", 96, 64, 0, false, 0xFF996633u, 0xFFCC9966u},
        {"meadow.jpg", 96, 64, 6, false, 0xFF33AA33u, 0xFF66DD66u},
        {"tower.jpg", 64, 48, 3, true, 0xFF3333AAu, 0xFF6666DDu},
        {"market.jpg", 80, 60, 8, true, 0xFF2288CCu, 0xFF44AAEEu},
        {"mirror.jpg", 72, 48, 2, false, 0xFF884488u, 0xFFAA66AAu},
        // Larger than the 500 points a page is handed, so that the hand-over shrinks it.
        {"lake.jpg", 1000, 750, 0, false, 0xFF1F5F8Bu, 0xFF4F8FBBu},
        {"cloud/summit.jpg", 96, 72, 0, false, 0xFFEEEEEEu, 0xFFBBBBBBu},
        {"camera/back.jpg", 300, 200, 6, false, 0xFF555555u, 0xFF888888u},
        {"camera/front.jpg", 200, 300, 0, false, 0xFF775533u, 0xFF997755u},
    };
    for (const Sample& s : samples) {
        std::vector<uint8_t> jpeg = host::jpeg_encode(bands(s.w, s.h, s.a, s.b), 85);
        if (s.exif) jpeg = host::jpeg_with_exif_orientation(std::move(jpeg), s.exif, s.big);
        if (!write(root / s.name, jpeg)) {
            std::fprintf(stderr, "make_photo_samples: cannot write %s\n", s.name);
            return 1;
        }
    }
    const host::Image glade = bands(48, 48, 0xFF22AA88u, 0xFF44CCAAu);
    if (!host::png_write_rgba((root / "glade.png").string(), reinterpret_cast<const uint8_t*>(glade.pixels.data()),
                              glade.width, glade.height)) {
        std::fprintf(stderr, "make_photo_samples: cannot write glade.png\n");
        return 1;
    }
    std::printf("make_photo_samples: wrote %zu pictures into %s\n", std::size(samples) + 1, root.c_str());
    return 0;
}
