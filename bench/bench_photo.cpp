// The picture screens' costs: a grid thumbnail from a 4000x3000 JPEG (scaled decoding, then the
// square fill; goal: under 30 ms), and the hand-over of a 3000x2000 still held turned: upright,
// resized to 500, JPEG, Base64 (goal: under 150 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "account/NRVEncryption.h"
#include "host/host_photo_reader.h"
#include "host/host_photos.h"
#include "host/host_view.h"
#include "hub/QuorSocialUtility.h"

namespace {

host::Image Gradient(int w, int h) {
    host::Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.at(x, y) = 0xFF000000u | static_cast<uint32_t>(x & 0xFF) | static_cast<uint32_t>(y & 0xFF) << 8 |
                             static_cast<uint32_t>((x + y) & 0xFF) << 16;
    return image;
}

void BM_GridThumbnail(benchmark::State& state) {
    const std::vector<uint8_t> jpeg = host::jpeg_encode(Gradient(4000, 3000), 85);
    const double side = 157;  // the 320-point screen's item at scale 2
    for (auto _ : state) {
        auto image = host::photo_decode(jpeg.data(), jpeg.size(), static_cast<int>(side));
        if (!image) state.SkipWithError("no picture");
        host::Image thumb = host::photo_scale(*image, side, side, host::kPhotoAspectFill);
        benchmark::DoNotOptimize(thumb.pixels.data());
    }
}
BENCHMARK(BM_GridThumbnail)->Unit(benchmark::kMillisecond);

void BM_StillHandOver(benchmark::State& state) {
    auto still = std::make_shared<host::ViewImage>();
    still->bitmap = Gradient(3000, 2000);
    still->bitmap.orientation = host::kImageRight;  // held in portrait
    for (auto _ : state) {
        auto upright = UIImageMaskColor::fixOrientation(still);
        auto small = QuorSocialUtility::resizeImage(upright, 500);
        const std::vector<uint8_t> jpeg = host::jpeg_encode(small->bitmap, 100);
        std::string text = base64Encoding(jpeg);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_StillHandOver)->Unit(benchmark::kMillisecond);

}  // namespace
