// The system image picker as a headless recorder: the source it was opened for, its look, and
// the picture or cancellation a test answers for the user. The photo library is a source; the
// device profile has no camera, so the camera source is missing unless a test provides one.
#pragma once
#include <memory>

#include "host/host_view.h"
#include "host/host_view_controller.h"

namespace host {

enum ImagePickerSourceType { kImagePickerSourcePhotoLibrary = 0, kImagePickerSourceCamera = 1,
                             kImagePickerSourceSavedPhotosAlbum = 2 };
// Bar styles, as the UI kit numbers them.
enum BarStyle { kBarStyleDefault = 0, kBarStyleBlack = 1 };

class ImagePickerController;

class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;
    // original: the picture as taken (its orientation tag not applied).
    virtual void imagePickerControllerDidFinishPicking(ImagePickerController* picker,
                                                       const std::shared_ptr<const ViewImage>& original) = 0;
    virtual void imagePickerControllerDidCancel(ImagePickerController* picker) = 0;
};

class ImagePickerController : public NavigationController {
public:
    // Whether the source can be used on this device.
    static bool is_source_type_available(int source);
    // Gives the profile a camera or takes it away (tests); none by default.
    static void set_camera_available(bool available);

    ImagePickerDelegate* picker_delegate = nullptr;  // not owned
    int source_type = kImagePickerSourcePhotoLibrary;
    bool allows_editing = false;
    int bar_style = kBarStyleDefault;

    // The user's answers.
    void pick(const std::shared_ptr<const ViewImage>& original);
    void cancel();
};

}  // namespace host
