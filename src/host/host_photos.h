// The picture library over a folder (the "photo_library_folder" setting, default HOME/Pictures):
// each regular .jpg, .jpeg or .png file is one picture, dated by its modification time and
// turned by its JPEG EXIF tag. Pictures in the folder's cloud/ subfolder are "not on the
// device": a request that allows the network copies one into the folder in four steps on a
// worker thread, reporting progress 0.25 to 1.0 there, one step each quarter second of the
// loop's clock. Results reach the main queue. Access is answered from settings (refused by
// default).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/host_image.h"

namespace host {

// Authorisation states of the library and the camera, as the phone numbers them.
enum PhotoAuthorization { kAuthNotDetermined = 0, kAuthRestricted = 1, kAuthDenied = 2, kAuthAuthorized = 3 };

// The status the "photo_library_status" setting gives (denied unless it is a digit 0 to 3).
int photo_library_authorization_status();
// Asks the user: the answer ("photo_library_answer", denied unless 0 to 3) becomes the status and
// reaches handler on a worker thread.
void photo_library_request_authorization(std::function<void(int status)> handler);

// One picture of the library.
struct PhotoAsset {
    std::string local_identifier;  // the path inside the library folder ("cloud/x.jpg" for a cloud one)
    std::string path;              // the file
    std::optional<double> creation_date;  // seconds since 1970; nothing when the file has no time
    int exif_orientation = 1;      // 1 to 8 (1 when the file carries none)
    bool in_cloud = false;
    bool operator==(const PhotoAsset&) const = default;
};

// The library folder the setting names.
std::string photo_library_folder();
// Every picture of the folder and of its cloud/ subfolder, newest first (equal dates by
// identifier). A cloud picture whose copy is already in the folder is listed once, as the copy.
std::vector<PhotoAsset> photo_library_fetch();
// The current state of one asset (it may have come down from the cloud meanwhile), or nothing.
std::optional<PhotoAsset> photo_library_asset(const std::string& local_identifier);

// Content modes of a request.
enum PhotoContentMode { kPhotoAspectFit = 0, kPhotoAspectFill = 1 };

struct PhotoRequestOptions {
    int delivery_mode = 0;  // 1: high quality (pictures are always delivered at their best here)
    bool synchronous = false;
    bool network_access_allowed = false;
    // Called on the worker thread with each download step's progress and the request id.
    std::function<void(double progress, int64_t request_id)> progress_handler;
};

// What a request delivers: the picture scaled into the target size (nothing when the file is
// damaged, missing or only in the cloud without network access), on the main queue.
using PhotoResultHandler = std::function<void(std::shared_ptr<const Image> image, int64_t request_id)>;

class PhotoImageManager {
public:
    virtual ~PhotoImageManager() = default;
    // The default manager.
    static PhotoImageManager& default_manager();
    // Starts a request: target size in pixels (0 x 0 or below: the full picture); returns its id.
    int64_t request_image(const PhotoAsset& asset, double width, double height, int content_mode,
                          const PhotoRequestOptions* options, PhotoResultHandler handler);
};

// A manager that also keeps thumbnails prepared; here it records what it was asked to start and
// stop (for tests), by identifier.
class CachingImageManager : public PhotoImageManager {
public:
    struct Call {
        bool start = false;
        std::vector<std::string> identifiers;
        double width = 0, height = 0;
        int content_mode = 0;
    };
    void start_caching(const std::vector<PhotoAsset>& assets, double width, double height, int content_mode);
    void stop_caching(const std::vector<PhotoAsset>& assets, double width, double height, int content_mode);
    void stop_caching_all() { ++stop_all_count; }
    std::vector<Call> calls;
    int stop_all_count = 0;
};

// The picture scaled to the target size by the content mode (fit: inside it, fill: covering
// it), never larger than the picture; the orientation tag is kept.
Image photo_scale(const Image& image, double width, double height, int content_mode);

// Waits until every request's worker work is done (tests); results may still wait in the main
// queue.
void photo_library_drain();

// ---- The sample pictures ----
// Gives a home the sample pictures of a folder (the bundle's pictures/): its pictures and those of
// its cloud/ subfolder become the library (HOME/Pictures, when the "photo_library_folder" setting
// names no folder of its own) and its camera/ stills the camera's (HOME/Camera). Each folder is
// made only when it does not exist yet, whole or not at all (filled beside it, then renamed), so a
// folder the user already has, even an empty one, stays as it is. A copy keeps the sample's
// modification time, which dates it in the library. False when a folder could not be made.
bool photo_samples_install(const std::string& samples_folder);

}  // namespace host
