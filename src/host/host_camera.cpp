/*
 * Simulates a still camera for the app and keeps the device's physical orientation in an atomic
 * that the motion-sensor path sets and notifies. The device list is built lazily and rebuilt by
 * camera_reset, with test refusals kept in one static struct. A CaptureSession connects only its
 * first input's device to every still output it holds, re-linking on each change. capture_still
 * reads that device's still file on a worker, decodes it and re-encodes it as JPEG, marking the
 * connection's orientation only in the EXIF tag.
 */
#include "host/host_camera.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>

#include "host/host_notify.h"
#include "host/host_paths.h"
#include "host/host_photo_reader.h"
#include "host/host_queue.h"
#include "host/host_settings.h"

namespace host {

namespace {

// Starts at 1 (portrait), the value camera_reset restores; atomic because turns and reads may come
// from different threads.
std::atomic<int> g_device_orientation{1};

// Only the back device gets torch and flash; the back one comes first, so it is the default
// device.
std::vector<std::shared_ptr<CaptureDevice>> default_devices() {
    auto back = std::make_shared<CaptureDevice>();
    back->position = kCaptureDevicePositionBack;
    back->still_path = app_paths().home + "/Camera/back.jpg";
    back->has_torch = back->has_flash = true;
    auto front = std::make_shared<CaptureDevice>();
    front->position = kCaptureDevicePositionFront;
    front->still_path = app_paths().home + "/Camera/front.jpg";
    return {back, front};
}

// Cleared by camera_reset so that the next capture_devices call builds fresh devices.
bool g_devices_made = false;

// The EXIF orientation a sensor lying landscape records for a video orientation.
int exif_for_video_orientation(int video) {
    // Values outside 2 to 4, unknown ones included, are treated as portrait, giving 6.
    switch (video) {
    case 2: return 8;  // upside down
    case 3: return 1;  // landscape right: the sensor's own way up
    case 4: return 3;  // landscape left
    default: return 6;  // portrait
    }
}

}  // namespace

int device_orientation() { return g_device_orientation; }
void set_device_orientation(int orientation) { g_device_orientation = orientation; }

void device_turn(int orientation) {
    set_device_orientation(orientation);
    notification_post(kDeviceOrientationDidChangeNotification);
}

int camera_authorization_status() {
    const std::string& v = setting(kSettingCameraStatus);
    // Only a single digit 0 to 3 counts: "3" gives 3, while "10", "x" or an empty setting give 2,
    // the refused state.
    return v.size() == 1 && v[0] >= '0' && v[0] <= '3' ? v[0] - '0' : 2;
}

void camera_request_access(std::function<void(bool granted)> handler) {
    const std::string& answer = setting(kSettingCameraAnswer);
    // The answer becomes the stored status before the handler runs, so a status read inside the
    // handler already sees it.
    settings_set(kSettingCameraStatus, answer);
    // Only "3" grants; any other answer, an empty one included, reaches the handler as refused.
    const bool granted = answer == "3";
    global_async([handler = std::move(handler), granted] {
        // A null handler is skipped.
        if (handler) handler(granted);
    });
}

std::vector<std::shared_ptr<CaptureDevice>>& capture_devices() {
    static std::vector<std::shared_ptr<CaptureDevice>> devices;
    // The vector is static, so references returned earlier stay valid across a reset; sessions
    // holding old devices keep them alive through their shared pointers.
    if (!g_devices_made) {
        devices = default_devices();
        g_devices_made = true;
    }
    return devices;
}

std::shared_ptr<CaptureDevice> capture_default_device() {
    auto& devices = capture_devices();
    return devices.empty() ? nullptr : devices.front();
}

CameraRefusals& camera_refusals() {
    static CameraRefusals refusals;
    return refusals;
}

// The devices are rebuilt at once rather than on next use.
void camera_reset() {
    g_devices_made = false;
    capture_devices();
    camera_refusals() = CameraRefusals{};
    g_device_orientation = 1;
}

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::make(const std::shared_ptr<CaptureDevice>& device) {
    if (!device) return nullptr;
    auto input = std::make_shared<CaptureDeviceInput>();
    input->device = device;
    return input;
}

void CaptureStillImageOutput::capture_still(const std::shared_ptr<CaptureConnection>& connection,
                                            std::function<void(std::vector<uint8_t> jpeg, std::string error)> handler) {
    // Counted before any failure check, so failed captures count too.
    ++captures;
    const std::shared_ptr<CaptureDevice> device = device_.lock();
    // An output that was never connected, or whose device no longer exists, gets an empty path and
    // so the first error below.
    const std::string path = device ? device->still_path : "";
    const int video = connection ? connection->video_orientation : 1;
    const bool fail = camera_refusals().capture_error;
    // Path, orientation and the failure flag are copied now, so changes made after the call do not
    // affect this capture.
    global_async([handler = std::move(handler), path, video, fail] {
        if (fail || path.empty()) {
            handler({}, "the still could not be taken");
            return;
        }
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto image = photo_decode(bytes.data(), bytes.size());
        if (!image) {
            handler({}, "the still could not be read");
            return;
        }
        // The pixels are left unrotated and the orientation is carried only by the EXIF tag: a
        // connection at video orientation 4 (landscape left) gives EXIF 3.
        image->orientation = kImageUp;
        handler(jpeg_with_exif_orientation(jpeg_encode(*image, 95), exif_for_video_orientation(video)), "");
    });
}

void CaptureSession::start_running() {
    running_ = true;
    ++starts;
}

void CaptureSession::begin_configuration() {
    configuring_ = true;
    // Refusing switches needs the device in use before the change; with no inputs this is null, so
    // any device input is refused then.
    configured_from_ = inputs_.empty() ? nullptr : inputs_.front()->device;
}

void CaptureSession::commit_configuration() {
    configuring_ = false;
    ++commits;
    connect();
}

bool CaptureSession::can_add_input(const std::shared_ptr<CaptureDeviceInput>& input) const {
    if (!input || camera_refusals().inputs) return false;
    if (configuring_ && camera_refusals().switches && input->device != configured_from_) return false;
    // Duplicates are found by the input object, not its device: two inputs for the same device are
    // both accepted.
    return std::find(inputs_.begin(), inputs_.end(), input) == inputs_.end();
}

void CaptureSession::add_input(const std::shared_ptr<CaptureDeviceInput>& input) {
    if (!can_add_input(input)) return;
    inputs_.push_back(input);
    connect();
}

void CaptureSession::remove_input(const std::shared_ptr<CaptureDeviceInput>& input) {
    // Every copy of the input goes; if it was first, the next input's device becomes the one
    // outputs use.
    inputs_.erase(std::remove(inputs_.begin(), inputs_.end(), input), inputs_.end());
    connect();
}

bool CaptureSession::can_add_output(const std::shared_ptr<CaptureStillImageOutput>& output) const {
    return output && !camera_refusals().outputs &&
           std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end();
}

void CaptureSession::add_output(const std::shared_ptr<CaptureStillImageOutput>& output) {
    if (!can_add_output(output)) return;
    outputs_.push_back(output);
    connect();
}

void CaptureSession::connect() {
    const std::shared_ptr<CaptureDevice> device = inputs_.empty() ? nullptr : inputs_.front()->device;
    for (auto& output : outputs_) {
        output->device_ = device;
        // An output counts as connected only while the session has an input, so connection() is
        // null until then.
        output->connected_ = device != nullptr;
    }
}

}  // namespace host
