// The still camera: a back and a front capture device, each answering captures with the JPEG of
// its still file (home/Camera/back.jpg and front.jpg by default), with torch and flash flags; a
// capture session that takes inputs and outputs, and a still-picture output whose captures answer
// on a worker thread. A test can refuse inputs, outputs and camera switches and make a capture
// fail. Access is answered from settings (refused by default). The device's physical orientation
// lives here too, as its motion sensor reports it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

// Device orientations: 1 portrait, 2 upside down, 3 landscape left, 4 landscape right, 5 face up,
// 6 face down, 0 unknown.
int device_orientation();
void set_device_orientation(int orientation);
// The system's notification of a turned device.
inline constexpr const char* kDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";
// The device turns: its orientation changes, then the notification above is posted.
void device_turn(int orientation);

// The camera's authorisation ("camera_status"), and asking the user ("camera_answer"): the answer
// becomes the status and reaches handler on a worker thread as granted or not.
int camera_authorization_status();
void camera_request_access(std::function<void(bool granted)> handler);

enum CaptureDevicePosition { kCaptureDevicePositionBack = 1, kCaptureDevicePositionFront = 2 };

class CaptureDevice {
public:
    int position = kCaptureDevicePositionBack;
    std::string still_path;
    bool has_torch = false, has_flash = false;
    int torch_mode = 0, flash_mode = 0;  // 0 off, 1 on
    bool subject_area_change_monitoring = false;
    bool lock_for_configuration() { return locked_ = true; }
    void unlock_for_configuration() { locked_ = false; }
    bool locked() const { return locked_; }

private:
    bool locked_ = false;
};

// The video devices (back first), and the default one (the first), or null.
std::vector<std::shared_ptr<CaptureDevice>>& capture_devices();
std::shared_ptr<CaptureDevice> capture_default_device();
// What the tests refuse.
struct CameraRefusals {
    bool inputs = false;    // no session takes an input
    bool outputs = false;   // no session takes an output
    bool switches = false;  // inside a configuration no session takes another camera than the one it had
    bool capture_error = false;  // captures answer an error
};
CameraRefusals& camera_refusals();
// Back to the two default devices, no refusals, portrait (tests).
void camera_reset();

struct CaptureDeviceInput {
    std::shared_ptr<CaptureDevice> device;
    // An input for the device, or null for none.
    static std::shared_ptr<CaptureDeviceInput> make(const std::shared_ptr<CaptureDevice>& device);
};

// The video connection of a still output: the orientation its pictures are recorded in (the
// video orientation numbering: 1 portrait, 2 upside down, 3 landscape right, 4 landscape left).
struct CaptureConnection {
    int video_orientation = 1;
};

class CaptureStillImageOutput {
public:
    std::string codec = "jpeg";
    // The connection once the output is in a session with an input, else null.
    std::shared_ptr<CaptureConnection> connection() const { return connected_ ? connection_ : nullptr; }
    // Asks for a still: on a worker thread the handler gets the still's JPEG data, marked with the
    // connection's orientation, or an error text (and no data).
    void capture_still(const std::shared_ptr<CaptureConnection>& connection,
                       std::function<void(std::vector<uint8_t> jpeg, std::string error)> handler);
    int captures = 0;

private:
    friend class CaptureSession;
    std::weak_ptr<CaptureDevice> device_;
    bool connected_ = false;
    std::shared_ptr<CaptureConnection> connection_ = std::make_shared<CaptureConnection>();
};

class CaptureSession {
public:
    std::string preset = "photo";
    bool running() const { return running_; }
    void start_running();
    void stop_running() { running_ = false; }
    int starts = 0;
    void begin_configuration();
    void commit_configuration();
    bool configuring() const { return configuring_; }
    int commits = 0;
    bool can_add_input(const std::shared_ptr<CaptureDeviceInput>& input) const;
    void add_input(const std::shared_ptr<CaptureDeviceInput>& input);
    void remove_input(const std::shared_ptr<CaptureDeviceInput>& input);
    const std::vector<std::shared_ptr<CaptureDeviceInput>>& inputs() const { return inputs_; }
    bool can_add_output(const std::shared_ptr<CaptureStillImageOutput>& output) const;
    void add_output(const std::shared_ptr<CaptureStillImageOutput>& output);
    // The preview's connection orientation (the preview layer's).
    int preview_video_orientation = 1;

private:
    void connect();
    bool running_ = false;
    bool configuring_ = false;
    std::shared_ptr<CaptureDevice> configured_from_;
    std::vector<std::shared_ptr<CaptureDeviceInput>> inputs_;
    std::vector<std::shared_ptr<CaptureStillImageOutput>> outputs_;
};

}  // namespace host
