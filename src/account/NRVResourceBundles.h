// The account module's resource bundles as the screens find them: the brand folder chosen by the
// main bundle's identifier, the module's resource bundle, the application-information bundle of
// the local terms pages, and the brand pictures inside the resource bundle.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "host/host_view.h"

inline constexpr const char* kNRVActiveUserResources = "NRVActiveUserResources";

// "malvik" when the main bundle's identifier contains "malvik", else "trevask".
std::string NRVBrandFolder();
// "NRVActiveUserResources.bundle" of the main bundle, or nothing when it is missing.
std::optional<host::ResourceBundle> NRVActiveUserResourceBundle();
// "NRVAppInfoResources_<brand>.bundle" of the main bundle, or nothing when it is missing.
std::optional<host::ResourceBundle> NRVAppInfoResourceBundle();
// The picture "<brand>/<file>" of the bundle at the screen's scale (see nrvImageNamedBundle.h),
// or null when the bundle, the folder or the file is missing.
std::shared_ptr<const host::ViewImage> NRVBrandImageNamed(const std::optional<host::ResourceBundle>& bundle,
                                                         const std::string& file);
