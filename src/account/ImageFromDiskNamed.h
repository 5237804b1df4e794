// Pictures read straight from a bundle's file for the screen's scale and idiom, not through a
// cache of named pictures. Nothing in the game calls these.
#pragma once
#include <memory>
#include <string>

#include "host/host_view.h"

struct UIImageImageFromDiskNamed {
    // "base.type" split at the first dot (no dot: type "png"); "@2x" after the base on a
    // scale-2 screen; looked up in the main bundle. Null when the file is missing.
    static std::shared_ptr<const host::ViewImage> imageFromDiskNamed(const std::string& name);
    // The same split; on a tablet "@2x_ipad" (scale 2) or "_ipad", on a scale-2 phone
    // "@2x~iphone"; looked up in the bundle.
    static std::shared_ptr<const host::ViewImage> imageFromDiskNamed(const std::string& name,
                                                                    const host::ResourceBundle& bundle);
    // The resource name and type those look up (for the main bundle when pad_rules is false).
    static std::pair<std::string, std::string> resourceNameAndType(const std::string& name, bool pad_rules);
};
