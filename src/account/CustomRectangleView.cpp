/*
 * Lays out the nine-part box with visual-format constraints. setupLayout makes the eight corner
 * and edge pictures from resourceBundle and a grey centre chosen by colorType. It records them in
 * parts_ under the names the format strings use, adds them as subviews, then constrains three
 * columns and three rows. part looks them up later by those same names.
 */
#include "account/CustomRectangleView.h"

#include "account/nrvImageNamedBundle.h"
#include "host/host_layout.h"

void CustomRectangleView::setupLayout() {
    auto piece = [this](const char* file) {
        auto v = std::make_shared<host::ImageView>();
        v->set_image(UIImageNrvImageNamedBundle::imageNamed(file, resourceBundle));
        return v;
    };
    auto centerTop = piece("00_board_textbox_center_top.png");
    auto centerBottom = piece("00_board_textbox_center_down.png");
    auto leftTopEdge = piece("00_board_textbox_edge_1.png");
    auto rightTopEdge = piece("00_board_textbox_edge_2.png");
    auto leftBottomEdge = piece("00_board_textbox_edge_3.png");
    auto rightBottomEdge = piece("00_board_textbox_edge_4.png");
    auto leftSide = piece("00_board_textbox_side_left.png");
    auto rightSide = piece("00_board_textbox_side_right.png");
    auto centerView = std::make_shared<host::View>();
    // Light is 216/256, about 0.84 grey; dark is 15/256, about 0.06.
    const float grey = colorType == 0 ? 216.0f / 256.0f : 15.0f / 256.0f;
    centerView->background_color = host::Color{grey, grey, grey, 1.0f};
    // These keys must match the names in the format strings below, which find their views through
    // this map.
    parts_ = {{"centerTop", centerTop},         {"centerBottom", centerBottom},       {"centerView", centerView},
              {"leftTopEdge", leftTopEdge},     {"leftBottomEdge", leftBottomEdge},   {"rightTopEdge", rightTopEdge},
              {"rightBottomEdge", rightBottomEdge}, {"leftSide", leftSide},           {"rightSide", rightSide}};
    // Every part is added before any constraint, because the constraints tie the parts to each
    // other and to this view. Autoresizing translation is turned off so it adds no conflicting
    // constraints.
    for (const std::shared_ptr<host::View>& v :
         {std::shared_ptr<host::View>(centerBottom), std::shared_ptr<host::View>(centerTop), centerView,
          std::shared_ptr<host::View>(leftTopEdge), std::shared_ptr<host::View>(leftBottomEdge),
          std::shared_ptr<host::View>(rightTopEdge), std::shared_ptr<host::View>(rightBottomEdge),
          std::shared_ptr<host::View>(leftSide), std::shared_ptr<host::View>(rightSide)}) {
        add_subview(v);
        v->translates_autoresizing_mask_into_constraints = false;
    }
    // Each column and each row fixes its two ends at 11 points and lets the middle stretch. The
    // corners keep their size while the edges and centre fill the rest.
    for (const char* format : {"V:|[leftTopEdge(==11)][leftSide][leftBottomEdge(==11)]|",
                               "V:|[centerTop(==11)][centerView][centerBottom(==11)]|",
                               "V:|[rightTopEdge(==11)][rightSide][rightBottomEdge(==11)]|",
                               "H:|[leftTopEdge(==11)][centerTop][rightTopEdge(==11)]|",
                               "H:|[leftSide(==11)][centerView][rightSide(==11)]|",
                               "H:|[leftBottomEdge(==11)][centerBottom][rightBottomEdge(==11)]|"})
        add_constraints(host::constraints_with_visual_format(format, parts_));
}

std::shared_ptr<host::View> CustomRectangleView::part(const std::string& name) const {
    auto it = parts_.find(name);
    // Null for an unknown name, and for every name before setupLayout has run.
    return it == parts_.end() ? nullptr : it->second;
}
