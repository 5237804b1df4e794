// Writes the sample picture library into data/pictures/: small generated photographs (landscapes,
// a sunset, a lake, a forest, a portrait) in several sizes and EXIF orientations, a PNG, one
// picture kept in the cloud (cloud/) and the two camera stills (camera/back.jpg,
// camera/front.jpg). Each scene is drawn upright and stored the way a camera held sideways or
// upside down would store it, so that its orientation tag turns it back. Run from the
// repository's top folder:
//
//     build/tools/make_photo_samples [data_dir]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/host_image.h"
#include "host/host_photo_reader.h"
#include "host/host_png.h"

namespace {

struct Rgb {
    double r, g, b;
};

Rgb mix(const Rgb& a, const Rgb& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb hex(uint32_t v) { return {static_cast<double>(v >> 16 & 0xFF), static_cast<double>(v >> 8 & 0xFF), static_cast<double>(v & 0xFF)}; }

double smooth(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A scene: the colour at (x, y) of an upright picture, x across 0..aspect (width / height), y down 0..1.
using Scene = std::function<Rgb(double x, double y, double aspect)>;

// A soft white cloud of a few puffs around (cx, cy), size s.
double cloud(double x, double y, double cx, double cy, double s) {
    const double puffs[][3] = {{0, 0, 1}, {-0.9, 0.25, 0.7}, {0.9, 0.25, 0.75}, {0.4, -0.35, 0.7}, {-0.4, -0.25, 0.6}};
    double a = 0;
    for (const auto& p : puffs) {
        const double d = std::hypot((x - (cx + p[0] * s)) / 1.0, (y - (cy + p[1] * s * 0.6)) / 0.75) / (p[2] * s);
        a = std::max(a, 1 - smooth(0.8, 1.0, d));
    }
    return a;
}

Rgb day_sky(double y) { return mix(hex(0x3E7CC9), hex(0xBFDDF2), y / 0.6); }

// Sky and rolling hills, a cloud at (cloud_x, cloud_y) of the width and height (fractions).
Scene hills(double cloud_x, double cloud_y) {
    return [=](double x, double y, double aspect) {
        Rgb c = day_sky(y);
        c = mix(c, hex(0xFFFFFF), cloud(x, y, cloud_x * aspect, cloud_y, 0.14));
        const double u = x / aspect;
        struct Hill {
            double base, amp, freq, phase;
            uint32_t near, far;
        };
        const Hill layers[] = {{0.55, 0.05, 7, 0.3, 0x6F9F6A, 0x8DB38A},
                               {0.66, 0.07, 4.5, 1.7, 0x4E9A3C, 0x6DB255},
                               {0.80, 0.06, 3.1, 4.0, 0x3F8A2A, 0x5FA83E}};
        for (const Hill& h : layers) {
            const double top = h.base - h.amp * std::sin(u * h.freq + h.phase) - 0.02 * std::sin(u * 17 + h.phase);
            if (y >= top) c = mix(hex(h.far), hex(h.near), (y - top) / 0.25);
        }
        return c;
    };
}

// The sun going down over the sea, the harbour wall dark on the left.
Rgb sunset(double x, double y, double aspect) {
    const double horizon = 0.62, sun_x = 0.58 * aspect, sun_r = 0.09;
    const double d = std::hypot(x - sun_x, y - horizon + 0.02);
    if (y < horizon) {
        Rgb c = y < 0.35 ? mix(hex(0x2C2457), hex(0xC4506A), y / 0.35) : mix(hex(0xC4506A), hex(0xF7A64A), (y - 0.35) / 0.27);
        c = mix(c, hex(0xFFE9A8), 0.5 * (1 - smooth(0, 0.35, d)));
        c = mix(c, hex(0xFFF3C4), 1 - smooth(sun_r - 0.004, sun_r + 0.004, d));
        // Thin clouds across the sun.
        const double band = std::sin(y * 90 + std::sin(x * 6) * 2);
        if (y > 0.42 && y < 0.56 && band > 0.7) c = mix(c, hex(0x7A3550), 0.5);
        if (x < 0.22 * aspect && y > horizon - 0.07 - 0.03 * std::floor(x * 40) / 40) c = hex(0x24182A);
        return c;
    }
    Rgb c = mix(hex(0x6B3F5E), hex(0x1F1B3A), (y - horizon) / 0.38);
    const double glitter = std::abs(x - sun_x) < 0.12 * (1 - (y - horizon)) && std::sin(y * 220 + std::sin(x * 40)) > 0.2 ? 1 : 0;
    c = mix(c, hex(0xFFC070), glitter * 0.8 * (1 - smooth(0, 0.08, std::abs(x - sun_x) - 0.05)));
    if (x < 0.22 * aspect) c = hex(0x24182A);
    if (x < 0.22 * aspect + 0.02 && x > 0.2 * aspect && y < horizon + 0.2) c = hex(0x3A2838);
    return c;
}

// Mountains over a still lake that mirrors them.
Scene lake(uint32_t sky_top, uint32_t sky_low, uint32_t rock) {
    return [=](double x, double y, double aspect) {
        const double shore = 0.55;
        const bool water = y > shore;
        const double ry = water ? 2 * shore - y : y;  // the picture above the water line, mirrored
        const double u = x / aspect;
        Rgb c = mix(hex(sky_top), hex(sky_low), ry / shore);
        c = mix(c, hex(0xFFFFFF), 0.85 * cloud(x, ry, 0.28 * aspect, 0.16, 0.1));
        const double ridge = 0.14 + 0.1 * std::abs(std::sin(u * 4.1 + 0.4)) + 0.04 * std::abs(std::sin(u * 13 + 1)) +
                             0.06 * (1 - std::abs(std::sin(u * 2.6)));
        if (ry > ridge) {
            const double snow = 0.04 + 0.03 * std::sin(u * 37);
            c = mix(hex(0xF2F4F8), hex(rock), smooth(ridge + snow, ridge + snow + 0.02, ry));
            if (std::fmod(u * 23 + ry * 9, 1.0) < 0.5 && ry > ridge + snow) c = mix(c, hex(0x2A2A3A), 0.15);
            c = mix(c, hex(0x2F4A3A), smooth(shore - 0.1, shore - 0.06, ry));
        }
        if (ry > shore - 0.05 - 0.03 * std::abs(std::sin(u * 47))) c = hex(0x22402A);  // the tree line
        if (water) {
            c = mix(c, hex(0x163A5C), 0.35 + 0.5 * (y - shore) / (1 - shore));
            if (std::sin(y * 300 + std::sin(x * 9) * 3) > 0.97) c = mix(c, hex(0xFFFFFF), 0.12);
            if (y > 0.92 - 0.03 * std::sin(u * 9)) c = mix(hex(0x8A7A5A), hex(0x5C5038), (y - 0.9) / 0.1);
        }
        return c;
    };
}

// Pines in a forest clearing, light falling in from the top left.
Rgb forest(double x, double y, double aspect) {
    Rgb c = mix(hex(0xCFE6D8), hex(0x9CC9A8), y / 0.5);
    if (y > 0.7) c = mix(hex(0x7BA550), hex(0x4E7A34), (y - 0.7) / 0.3);
    // Three rows of trees, the far ones paler and smaller.
    const struct {
        double spacing, height, ground, seed;
        uint32_t colour;
    } rows[] = {{0.09, 0.30, 0.70, 1.3, 0x6E9A7E}, {0.14, 0.45, 0.78, 2.1, 0x3D6B4A}, {0.22, 0.75, 0.95, 3.7, 0x1F4530}};
    for (const auto& r : rows) {
        const double i = std::floor(x / r.spacing + r.seed);
        const double jitter = std::sin(i * 12.9898 + r.seed) * 0.5;
        const double cx = (i - r.seed + 0.5 + jitter * 0.4) * r.spacing;
        if (std::fmod(std::abs(i * 7 + r.seed * 3), 5.0) < 1.0) continue;  // a gap: the clearing
        const double h = r.height * (0.8 + 0.25 * std::abs(jitter));
        const double top = r.ground - h, t = (y - top) / h;
        if (t < 0 || t > 1) continue;
        const double half = r.spacing * 0.55 * t * (0.75 + 0.25 * std::abs(std::sin(t * 18)));
        if (std::abs(x - cx) < half) c = hex(r.colour);
        if (t > 0.9 && std::abs(x - cx) < r.spacing * 0.06) c = hex(0x4A3524);
    }
    // Sunbeams.
    const double beam = std::sin((x - y * 0.8) * 18);
    if (beam > 0.6) c = mix(c, hex(0xFFF6D0), 0.18 * (1 - y));
    (void)aspect;
    return c;
}

// A head and shoulders against a warm studio backdrop, lit from the side.
Rgb portrait(double x, double y, double aspect) {
    const double cx = aspect / 2;
    Rgb c = mix(hex(0xE9B67A), hex(0x8C5A3C), std::hypot(x - cx * 0.8, y - 0.35) / 0.9);
    const double head = std::hypot((x - cx) / 0.17, (y - 0.4) / 0.21);
    const double neck = std::abs(x - cx) < 0.07 && y > 0.55 && y < 0.7 ? 0 : 2;
    const double shoulders = std::hypot((x - cx) / 0.42, (y - 1.05) / 0.33);
    const double body = std::min({head, neck, shoulders});
    if (body < 1) {
        c = hex(0x2A1E1C);
        // Rim light on the right edge of the figure.
        const double rim = head < 1 ? head : shoulders < 1 ? shoulders : 0;
        if (rim > 0.88) c = mix(c, hex(0xF6D39A), (rim - 0.88) / 0.12 * smooth(cx - 0.05, cx + 0.12, x));
    }
    return c;
}

// A snowy summit against a deep blue sky.
Rgb summit(double x, double y, double aspect) {
    Rgb c = mix(hex(0x1C4F9C), hex(0x8CB8E8), y / 0.7);
    const double u = x / aspect;
    const double ridge = 0.18 + std::abs(u - 0.48) * 1.1 + 0.03 * std::sin(u * 31);
    if (y > ridge) {
        const bool shade = u > 0.48 + (y - ridge) * 0.3;
        c = shade ? mix(hex(0xB8C6DA), hex(0x6E7F96), (y - ridge) * 2) : mix(hex(0xFFFFFF), hex(0xD8E2EE), (y - ridge) * 2);
        if (y > ridge + 0.25 + 0.05 * std::sin(u * 23)) c = mix(hex(0x5A5E66), hex(0x3A3C42), y - ridge);
    }
    return c;
}

// A lighthouse on the rocks over a blue sea.
Rgb lighthouse(double x, double y, double aspect) {
    const double horizon = 0.6;
    Rgb c = y < horizon ? day_sky(y) : mix(hex(0x2F74A8), hex(0x1B4A73), (y - horizon) / 0.4);
    c = mix(c, hex(0xFFFFFF), cloud(x, y, 0.3 * aspect, 0.18, 0.12));
    const double tx = 0.68 * aspect, base = 0.78, top = 0.2;
    if (y > top && y < base) {
        const double t = (y - top) / (base - top), half = 0.035 + 0.03 * t;
        if (std::abs(x - tx) < half) c = std::fmod((y - top) / 0.1, 2.0) < 1 ? hex(0xD8342C) : hex(0xF4F1EA);
    }
    if (y > top - 0.06 && y <= top && std::abs(x - tx) < 0.04) c = hex(0xFFE68A);
    if (y > top - 0.09 && y <= top - 0.06 && std::abs(x - tx) < 0.05 - (top - y) * 0.3) c = hex(0x3A3A3A);
    const double rocks = base - 0.06 + 0.04 * std::sin(x * 23) + 0.25 * smooth(0.4, 0, std::abs(x - tx) / aspect);
    if (y > rocks && std::abs(x - tx) < 0.35 * aspect) c = mix(hex(0x6B625A), hex(0x3D3833), (y - rocks) * 3);
    return c;
}

// The stored pixel (x, y) of a w x h picture carrying the EXIF orientation exif: its place in the
// upright picture (uw x uh) as fractions of the upright width and height.
void upright_place(int exif, int w, int h, double x, double y, double* ux, double* uy) {
    switch (exif) {
    case 2: *ux = (w - x) / w, *uy = y / h; break;
    case 3: *ux = (w - x) / w, *uy = (h - y) / h; break;
    case 6: *ux = (h - y) / h, *uy = x / w; break;
    case 8: *ux = y / h, *uy = (w - x) / w; break;
    default: *ux = x / w, *uy = y / h; break;
    }
}

// The scene drawn (3 x 3 samples a pixel) as a picture stored w x h with the EXIF orientation.
host::Image draw(const Scene& scene, int w, int h, int exif) {
    const bool turned = exif >= 5;
    const double aspect = turned ? static_cast<double>(h) / w : static_cast<double>(w) / h;
    host::Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb sum{0, 0, 0};
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) {
                    double ux = 0, uy = 0;
                    upright_place(exif, w, h, x + (sx + 0.5) / 3, y + (sy + 0.5) / 3, &ux, &uy);
                    const Rgb c = scene(ux * aspect, uy, aspect);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            const auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v / 9), 0L, 255L)); };
            image.at(x, y) = 0xFF000000u | byte(sum.b) << 16 | byte(sum.g) << 8 | byte(sum.r);
        }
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
        int w, h, exif;  // as stored
        bool big;
        Scene scene;
    };
    // Landscape pictures are 5:3, the shape of the edit screen below its bar.
    const Sample samples[] = {
        {"harbour.jpg", 320, 192, 0, false, sunset},
        {"meadow.jpg", 320, 192, 6, false, hills(0.25, 0.14)},
        {"tower.jpg", 320, 192, 3, true, lighthouse},
        {"market.jpg", 320, 192, 8, true, forest},
        {"mirror.jpg", 320, 192, 2, false, lake(0x5A4A8C, 0xF2B48A, 0x6A5A78)},
        // Larger than the 500 points a page is handed, so that the hand-over shrinks it.
        {"lake.jpg", 1000, 600, 0, false, lake(0x2F6DB5, 0xAFD3EE, 0x55657A)},
        {"cloud/summit.jpg", 320, 192, 0, false, summit},
        // The back camera held upright: stored on its side, the cloud in the upright top right.
        {"camera/back.jpg", 300, 200, 6, false, hills(0.92, 0.06)},
        {"camera/front.jpg", 200, 300, 0, false, portrait},
    };
    for (const Sample& s : samples) {
        std::vector<uint8_t> jpeg = host::jpeg_encode(draw(s.scene, s.w, s.h, s.exif), 85);
        if (s.exif) jpeg = host::jpeg_with_exif_orientation(std::move(jpeg), s.exif, s.big);
        if (!write(root / s.name, jpeg)) {
            std::fprintf(stderr, "make_photo_samples: cannot write %s\n", s.name);
            return 1;
        }
    }
    const host::Image glade = draw(forest, 240, 144, 0);
    if (!host::png_write_rgba((root / "glade.png").string(), reinterpret_cast<const uint8_t*>(glade.pixels.data()),
                              glade.width, glade.height)) {
        std::fprintf(stderr, "make_photo_samples: cannot write glade.png\n");
        return 1;
    }
    std::printf("make_photo_samples: wrote %zu pictures into %s\n", std::size(samples) + 1, root.c_str());
    return 0;
}
