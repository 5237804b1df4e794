/*
 * Turns a picture name into a resource name for the screen's scale and idiom, finds that file in
 * the main bundle or a given bundle, and loads it. resourceNameAndType does the naming for both
 * lookups.
 */
#include "account/ImageFromDiskNamed.h"

#include "account/nrvImageNamedBundle.h"

std::pair<std::string, std::string> UIImageImageFromDiskNamed::resourceNameAndType(const std::string& name,
                                                                                   bool pad_rules) {
    // Splits at the first dot: "a.b.png" gives base "a" and type "b.png".
    const size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    const std::string type = dot == std::string::npos ? "png" : name.substr(dot + 1);
    // Only a scale of exactly 2 adds a suffix; a scale-3 screen gets the plain base.
    const bool scale2 = host::screen_main_scale() == 2.0f;
    if (!pad_rules) {
        if (scale2) base += "@2x";
    } else if (host::user_interface_idiom() != host::kIdiomPhone) {
        // With pad rules, "icon.png" gives "icon@2x_ipad" on a scale-2 non-phone, "icon_ipad" at
        // scale 1, and "icon@2x~iphone" on a scale-2 phone, all with type "png".
        base += scale2 ? "@2x_ipad" : "_ipad";
    } else if (scale2) {
        base += "@2x~iphone";
    }
    return {base, type};
}

std::shared_ptr<const host::ViewImage> UIImageImageFromDiskNamed::imageFromDiskNamed(const std::string& name) {
    const auto [base, type] = resourceNameAndType(name, false);
    const auto path = host::ResourceBundle::main_bundle().path_for_resource(base, type);
    return path ? UIImageWithContentsOfFile(*path) : nullptr;
}

std::shared_ptr<const host::ViewImage> UIImageImageFromDiskNamed::imageFromDiskNamed(const std::string& name,
                                                                                    const host::ResourceBundle& bundle) {
    const auto [base, type] = resourceNameAndType(name, true);
    const auto path = bundle.path_for_resource(base, type);
    return path ? UIImageWithContentsOfFile(*path) : nullptr;
}
