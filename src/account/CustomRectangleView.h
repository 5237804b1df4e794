// A box of the agreement interface drawn from nine parts of the resource bundle: four 11-point
// corners, the edges between them and a plain centre, light or dark.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/host_view.h"

class CustomRectangleView : public host::View {
public:
    explicit CustomRectangleView(const host::Rect& frame = {}) : host::View(frame) {}
    static std::shared_ptr<CustomRectangleView> initWithFrame(const host::Rect& frame) {
        return std::make_shared<CustomRectangleView>(frame);
    }
    // Builds the parts; the owner calls it after setting resourceBundle and colorType.
    void setupLayout();

    std::optional<host::ResourceBundle> resourceBundle;
    int32_t colorType = 0;  // 0 light, anything else dark

    // The parts by name ("leftTopEdge", "centerView"...), once built.
    std::shared_ptr<host::View> part(const std::string& name) const;

private:
    std::map<std::string, std::shared_ptr<host::View>> parts_;
};
