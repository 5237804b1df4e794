/*
 * Emulates the system photo library on files. The library is a folder of JPEG and PNG pictures,
 * with a cloud subfolder standing for pictures that are not yet on the device. Authorization comes
 * from settings, and a fetch lists the folder newest first. PhotoImageManager answers each request
 * through post: a picture on disk loads on the global queue, while a cloud picture downloads in
 * four timed steps on a serial queue that copy it into the library folder. g_loads counts loads
 * not yet answered so that a virtual clock can wait for them. photo_samples_install fills the
 * library and the Camera folder from sample pictures.
 */
#include "host/host_photos.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/host_paths.h"
#include "host/host_photo_reader.h"
#include "host/host_queue.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// Request ids start at 1 and rise across all requests.
std::atomic<int64_t> g_next_request{1};
// Image loads on worker threads whose answer is not posted yet; a virtual clock that waits for
// outside work waits for them.
std::atomic<int> g_loads{0};
// Given to the run loop as its probe of outside work.
bool loads_waiting() { return g_loads.load() > 0; }

// Only a single digit from 0 to 3 is read as a status: "2" gives 2, while "", "12" or "7" give
// kAuthDenied.
int status_setting(const char* name) {
    const std::string& v = setting(name);
    return v.size() == 1 && v[0] >= '0' && v[0] <= '3' ? v[0] - '0' : kAuthDenied;
}

// The extension is compared in lower case: IMG.JPG and a.Png count, but a.heic and a name without
// an extension do not.
bool picture_name(const std::string& name) {
    std::string ext = fs::path(name).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // An unreadable file reads as empty, and callers treat an empty result as a failure.
    if (!in) return {};
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

PhotoAsset make_asset(const fs::path& file, const std::string& identifier, bool in_cloud) {
    PhotoAsset asset;
    asset.local_identifier = identifier;
    asset.path = file.string();
    asset.in_cloud = in_cloud;
    // A zero mtime leaves the creation date unset; otherwise seconds and nanoseconds together give
    // a fractional date.
    struct stat st {};
    if (::stat(asset.path.c_str(), &st) == 0 && st.st_mtime > 0)
        asset.creation_date = static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9;
    // Only the head of the file is needed for the EXIF block.
    std::ifstream in(asset.path, std::ios::binary);
    std::vector<uint8_t> head(65536 + 4);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    // No tag (0), a malformed block (-1) and any PNG all give 1, as does a block cut off by the
    // 65540-byte head.
    asset.exif_orientation = std::max(1, jpeg_exif_orientation(head.data(), head.size()));
    return asset;
}

// The regular picture files of a folder (not descending).
std::vector<fs::path> pictures_in(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    // Any error while listing, a missing folder included, ends the list quietly.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        // Entries whose type cannot be read count as not regular and are skipped.
        if (!it->is_regular_file(type_ec) || !picture_name(it->path().filename().string())) continue;
        out.push_back(it->path());
    }
    return out;
}

// The worker queue of cloud downloads: their steps run in order.
SerialQueue& download_queue() {
    static SerialQueue queue("photo.download");
    return queue;
}

// Copies the file into the folder under the name: a temporary file, then a rename.
bool copy_into(const std::string& from, const fs::path& to) {
    const std::vector<uint8_t> bytes = read_file(from);
    if (bytes.empty()) return false;
    // The data is written beside the target first, so the target appears only when complete; an
    // empty source counts as a failure.
    const fs::path temp = to.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    // rename replaces any file already at the target.
    fs::rename(temp, to, ec);
    return !ec;
}

std::shared_ptr<const Image> load_scaled(const std::string& path, double width, double height, int mode) {
    // The JPEG decode keeps its shorter side at least as large as the larger requested side: a 150
    // by 100 request asks for 150, and photo_scale then brings the picture to size.
    const int min_side = width > 0 && height > 0 ? static_cast<int>(std::ceil(std::max(width, height))) : 0;
    std::optional<Image> image = photo_decode_file(path, min_side);
    if (!image) return nullptr;
    // A zero or negative size returns the picture at full size.
    if (width <= 0 || height <= 0) return std::make_shared<const Image>(std::move(*image));
    return std::make_shared<const Image>(photo_scale(*image, width, height, mode));
}

// Steps waiting for their time, by timer (main thread only); a loop reset that drops their
// timers leaves them held here rather than lost.
std::map<LoopTimer*, std::function<void()>>& waiting_steps() {
    static std::map<LoopTimer*, std::function<void()>> steps;
    return steps;
}

// Runs the step once, from its timer, after the delay. The step is taken out of the map before it
// runs, so it may call after again.
void after(double seconds, std::function<void()> run) {
    LoopTimer* timer = timer_create(clock_now_seconds() + seconds, 0,
                                    [](LoopTimer* fired, void*) {
                                        std::function<void()> step;
                                        auto it = waiting_steps().find(fired);
                                        if (it != waiting_steps().end()) {
                                            step = std::move(it->second);
                                            waiting_steps().erase(it);
                                        }
                                        // The timer is invalidated before the step runs.
                                        timer_invalidate(fired);
                                        if (step) step();
                                    },
                                    nullptr);
    waiting_steps()[timer] = std::move(run);
}

}  // namespace

int photo_library_authorization_status() { return status_setting(kSettingPhotoLibraryStatus); }

// The stored answer setting becomes the status at once, and the handler receives it later on the
// global queue; an answer outside 0 to 3 is stored as kAuthDenied.
void photo_library_request_authorization(std::function<void(int status)> handler) {
    const std::string answer(1, static_cast<char>('0' + status_setting(kSettingPhotoLibraryAnswer)));
    settings_set(kSettingPhotoLibraryStatus, answer);
    const int status = answer[0] - '0';
    global_async([handler = std::move(handler), status] {
        if (handler) handler(status);
    });
}

std::string photo_library_folder() {
    const std::string& named = setting(kSettingPhotoLibraryFolder);
    if (!named.empty()) return named;
    return app_paths().home + "/Pictures";
}

std::vector<PhotoAsset> photo_library_fetch() {
    const fs::path folder = photo_library_folder();
    std::vector<PhotoAsset> assets;
    // A local picture is identified by its file name, and a cloud picture by cloud/ followed by
    // its name.
    for (const fs::path& file : pictures_in(folder)) assets.push_back(make_asset(file, file.filename().string(), false));
    for (const fs::path& file : pictures_in(folder / "cloud")) {
        std::error_code ec;
        if (fs::exists(folder / file.filename(), ec)) continue;  // already down
        assets.push_back(make_asset(file, "cloud/" + file.filename().string(), true));
    }
    // Newest first, with a missing date counting as 0; equal dates fall back to identifier order,
    // so repeated fetches list the same order.
    std::sort(assets.begin(), assets.end(), [](const PhotoAsset& a, const PhotoAsset& b) {
        const double da = a.creation_date.value_or(0), db = b.creation_date.value_or(0);
        if (da != db) return da > db;
        return a.local_identifier < b.local_identifier;
    });
    return assets;
}

std::optional<PhotoAsset> photo_library_asset(const std::string& local_identifier) {
    // Each lookup lists the whole folder, and a cloud identifier that is not found directly lists
    // it a second time.
    for (const PhotoAsset& asset : photo_library_fetch())
        if (asset.local_identifier == local_identifier) return asset;
    // A cloud picture that has come down is listed under its folder name now.
    if (local_identifier.rfind("cloud/", 0) == 0) {
        const std::string name = local_identifier.substr(6);
        for (const PhotoAsset& asset : photo_library_fetch())
            if (asset.local_identifier == name) return asset;
    }
    return std::nullopt;
}

PhotoImageManager& PhotoImageManager::default_manager() {
    static PhotoImageManager manager;
    return manager;
}

int64_t PhotoImageManager::request_image(const PhotoAsset& asset, double width, double height, int content_mode,
                                         const PhotoRequestOptions* options, PhotoResultHandler handler) {
    const int64_t id = g_next_request++;
    // Registered on every request; the loop asks it whether loads are still pending.
    outside_work_probe(&loads_waiting);
    // Every answer, an image or nullptr, reaches the handler through post together with the
    // request id.
    auto deliver = [handler](std::shared_ptr<const Image> image, int64_t request_id) {
        post([handler, image = std::move(image), request_id] {
            if (handler) handler(image, request_id);
        });
    };
    // Where a cloud picture lands once it has come down, under its own file name.
    const fs::path local = fs::path(photo_library_folder()) / fs::path(asset.path).filename();
    std::error_code ec;
    const bool down = !asset.in_cloud || fs::exists(local, ec);
    if (down) {
        const std::string path = asset.in_cloud ? local.string() : asset.path;
        ++g_loads;
        // A picture on disk loads and scales on the global queue; a failed decode delivers
        // nullptr.
        global_async([=] {
            deliver(load_scaled(path, width, height, content_mode), id);
            --g_loads;  // after the post: the answer waits in the loop's queue
        });
        return id;
    }
    if (!options || !options->network_access_allowed) {
        // A cloud picture without network access is answered with nullptr, still through post.
        deliver(nullptr, id);
        return id;
    }
    auto progress = options->progress_handler;
    // Four steps at 0.25, 0.5, 0.75 and 1 second. Each timer queues its step on the serial
    // download queue, so progress reports 0.25 up to 1 in order. Only step 4 copies the file into
    // the library and loads it, and a failed copy delivers nullptr.
    for (int step = 1; step <= 4; ++step) {
        after(0.25 * step, [=] {
            // Counted from when the step is queued until its work ends.
            ++g_loads;
            download_queue().async([=] {
                std::shared_ptr<const Image> image;
                if (step == 4 && copy_into(asset.path, local))
                    image = load_scaled(local.string(), width, height, content_mode);
                if (progress) progress(0.25 * step, id);
                if (step == 4) deliver(image, id);
                --g_loads;
            });
        });
    }
    return id;
}

void CachingImageManager::start_caching(const std::vector<PhotoAsset>& assets, double width, double height,
                                        int content_mode) {
    // Only records the call and its identifiers; nothing is loaded.
    Call call{true, {}, width, height, content_mode};
    for (const PhotoAsset& a : assets) call.identifiers.push_back(a.local_identifier);
    calls.push_back(std::move(call));
}

void CachingImageManager::stop_caching(const std::vector<PhotoAsset>& assets, double width, double height,
                                       int content_mode) {
    Call call{false, {}, width, height, content_mode};
    for (const PhotoAsset& a : assets) call.identifiers.push_back(a.local_identifier);
    calls.push_back(std::move(call));
}

Image photo_scale(const Image& image, double width, double height, int content_mode) {
    if (image.empty() || width <= 0 || height <= 0) return image;
    const double sx = width / image.width, sy = height / image.height;
    // Aspect fill takes the larger factor so the picture covers the box, and every other mode
    // takes the smaller so it fits. For 400 by 300 into 100 by 100, fitting gives 100 by 75 and
    // filling gives 133 by 100.
    double s = content_mode == kPhotoAspectFill ? std::max(sx, sy) : std::min(sx, sy);
    // A factor of 1 or more returns the picture unchanged, since it is never enlarged.
    if (s >= 1) return image;
    const int32_t w = std::max<int32_t>(1, static_cast<int32_t>(std::lround(image.width * s)));
    const int32_t h = std::max<int32_t>(1, static_cast<int32_t>(std::lround(image.height * s)));
    Image out(w, h);
    out.orientation = image.orientation;
    for (int32_t y = 0; y < h; ++y) {
        // The nearest pixel is sampled at cell centres: output x 0 of 100, from a source 400 wide,
        // reads source x 0.5 × 400 / 100 = 2.
        const int32_t sy_px = std::min(image.height - 1, static_cast<int32_t>((y + 0.5) * image.height / h));
        for (int32_t x = 0; x < w; ++x) {
            const int32_t sx_px = std::min(image.width - 1, static_cast<int32_t>((x + 0.5) * image.width / w));
            out.at(x, y) = image.at(sx_px, sy_px);
        }
    }
    return out;
}

void photo_library_drain() {
    global_drain();
    download_queue().drain();
}

// ---- The sample pictures ----

namespace {

// Fills the folder "to" from the picture files of "from" (and of its subfolders named in "subfolders"),
// unless "to" exists: first into a folder beside it, then renamed into place. True when "to" stands
// afterwards, or when "from" has nothing to give.
bool install_folder(const fs::path& from, const fs::path& to, const std::vector<std::string>& subfolders) {
    std::error_code ec;
    // An existing target is left alone and counts as done; an error while checking for it counts
    // as failure.
    if (fs::exists(to, ec) || ec) return !ec;
    // No sample folder means there is nothing to install, which counts as success.
    if (!fs::is_directory(from, ec)) return true;
    const fs::path part = to.string() + ".part";
    // Any .part folder already there is removed so the copy starts empty.
    fs::remove_all(part, ec);
    // The empty name stands for the source folder itself, which is copied first.
    std::vector<std::string> parts{""};
    parts.insert(parts.end(), subfolders.begin(), subfolders.end());
    for (const std::string& sub : parts) {
        const fs::path into = sub.empty() ? part : part / sub;
        fs::create_directories(into, ec);
        if (ec) return false;
        for (const fs::path& file : pictures_in(sub.empty() ? from : from / sub)) {
            const std::string name = file.filename().string();
            // Hidden files and symlinks are not copied.
            if (name.empty() || name[0] == '.') continue;
            std::error_code link_ec;
            if (fs::is_symlink(file, link_ec)) continue;
            const fs::path target = into / name;
            if (!copy_into(file.string(), target)) return false;
            // The source's modification time is copied, so the installed pictures' creation dates
            // and fetch order follow the samples; a failure here is ignored.
            const fs::file_time_type when = fs::last_write_time(file, ec);
            if (!ec) fs::last_write_time(target, when, ec);
            ec.clear();
        }
    }
    // The target appears only once complete, and its existence stops any later install.
    fs::rename(part, to, ec);
    return !ec;
}

}  // namespace

bool photo_samples_install(const std::string& samples_folder) {
    const fs::path from = samples_folder;
    bool ok = true;
    // The library is filled only when the settings name no folder for it.
    if (setting(kSettingPhotoLibraryFolder).empty())
        ok = install_folder(from, photo_library_folder(), {"cloud"}) && ok;
    // The install comes before ok in the &&, so Camera is still tried after the library has
    // failed.
    ok = install_folder(from / "camera", fs::path(app_paths().home) / "Camera", {}) && ok;
    return ok;
}

}  // namespace host
