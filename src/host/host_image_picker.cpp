/*
 * Camera availability is one process-wide atomic flag, off until a test turns it on; the library
 * sources are always available. pick and cancel hand the answer to the delegate.
 */
#include "host/host_image_picker.h"

#include <atomic>

namespace host {
namespace {

std::atomic<bool> g_camera{false};

}  // namespace

bool ImagePickerController::is_source_type_available(int source) {
    if (source == kImagePickerSourceCamera) return g_camera.load();
    return source == kImagePickerSourcePhotoLibrary || source == kImagePickerSourceSavedPhotosAlbum;
}

void ImagePickerController::set_camera_available(bool available) { g_camera = available; }

void ImagePickerController::pick(const std::shared_ptr<const ViewImage>& original) {
    // Holds the controller alive while the delegate runs, in case the delegate drops its last
    // owner.
    std::shared_ptr<ViewController> keep = weak_from_this().lock();
    if (picker_delegate) picker_delegate->imagePickerControllerDidFinishPicking(this, original);
}

void ImagePickerController::cancel() {
    std::shared_ptr<ViewController> keep = weak_from_this().lock();
    if (picker_delegate) picker_delegate->imagePickerControllerDidCancel(this);
}

}  // namespace host
