// The account module's image lookup: a picture file of a resource bundle for the main screen's
// scale ("name@2x.png" on a scale-2 screen, the plain file when that is missing), decoded with
// the platform's PNG reader.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "host/host_view.h"

struct UIImageNrvImageNamedBundle {
    // name: the file name with its extension; bundle: nothing for the main bundle. Null for a
    // file missing in both forms or one that does not decode; a null name is a caller's fault,
    // logged as "Invalid image name (null)".
    static std::shared_ptr<const host::ViewImage> imageNamed(const char* name,
                                                            const std::optional<host::ResourceBundle>& bundle);
};

// The picture of a PNG file, its scale taken from an "@<n>x" in the file name (else 1); null
// when the file cannot be read, is larger than 16 MiB or does not decode (sides over 4096
// pixels are refused).
std::shared_ptr<const host::ViewImage> UIImageWithContentsOfFile(const std::string& path);
