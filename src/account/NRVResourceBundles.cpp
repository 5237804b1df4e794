/*
 * Builds paths inside the main bundle for the account module's resources. The brand name, taken
 * from the main bundle's identifier, picks both the app-information bundle and the subfolder that
 * brand pictures are read from. Each lookup gives nothing or null when a bundle or folder is
 * missing, so callers must check the result.
 */
#include "account/NRVResourceBundles.h"

#include "account/nrvImageNamedBundle.h"
#include "host/host_bundle.h"

std::string NRVBrandFolder() {
    const std::optional<std::string> id = host::bundle_info("CFBundleIdentifier");
    return id && id->find("malvik") != std::string::npos ? "malvik" : "trevask";
}

std::optional<host::ResourceBundle> NRVActiveUserResourceBundle() {
    return host::ResourceBundle::with_path(host::ResourceBundle::main_bundle().path + "/" + kNRVActiveUserResources +
                                           ".bundle");
}

std::optional<host::ResourceBundle> NRVAppInfoResourceBundle() {
    return host::ResourceBundle::with_path(host::ResourceBundle::main_bundle().path + "/NRVAppInfoResources_" +
                                           NRVBrandFolder() + ".bundle");
}

std::shared_ptr<const host::ViewImage> NRVBrandImageNamed(const std::optional<host::ResourceBundle>& bundle,
                                                         const std::string& file) {
    if (!bundle) return nullptr;
    // Pictures sit in a subfolder named after the brand, for example "<bundle>/malvik". imageNamed
    // then adds the screen-scale suffix to the file name.
    const std::optional<host::ResourceBundle> folder = host::ResourceBundle::with_path(bundle->path + "/" + NRVBrandFolder());
    if (!folder) return nullptr;
    return UIImageNrvImageNamedBundle::imageNamed(file.c_str(), folder);
}
