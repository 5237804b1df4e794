// A small constraint solver for the layouts of the module screens: equalities between edges,
// centres and sizes of views (multiplier 1), fixed sizes, and visual-format chains of fixed and
// stretching views with margins. It is not a general layout engine: each axis is solved by
// passing known values along the equalities and chains until nothing more follows; a view whose
// size nothing settles keeps the size of its frame.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/host_webview.h"

namespace host {

enum LayoutAttribute {
    kLayoutLeft = 1,
    kLayoutRight = 2,
    kLayoutTop = 3,
    kLayoutBottom = 4,
    kLayoutWidth = 7,
    kLayoutHeight = 8,
    kLayoutCenterX = 9,
    kLayoutCenterY = 10,
    kLayoutNotAnAttribute = 0,
};

// first.attribute = second.attribute + constant; without a second view (and kLayoutNotAnAttribute)
// first.attribute = constant. Views are held weakly.
struct LayoutConstraint {
    std::weak_ptr<View> first;
    LayoutAttribute first_attribute = kLayoutNotAnAttribute;
    std::weak_ptr<View> second;
    LayoutAttribute second_attribute = kLayoutNotAnAttribute;
    float constant = 0;

    // A chain of one visual-format line, kept whole (see constraints_with_visual_format).
    struct Chain {
        bool vertical = false;
        bool lead_to_superview = false, trail_to_superview = false;
        float lead_gap = 0, trail_gap = 0;
        std::vector<std::weak_ptr<View>> views;
        std::vector<float> gaps;  // between views i and i + 1
    };
    std::shared_ptr<const Chain> chain;

    static LayoutConstraint equal(const std::shared_ptr<View>& first, LayoutAttribute first_attribute,
                                  const std::shared_ptr<View>& second, LayoutAttribute second_attribute,
                                  float constant = 0);
    static LayoutConstraint fixed(const std::shared_ptr<View>& view, LayoutAttribute size_attribute, float constant);
};

// The constraints of one visual-format line: "H:" or "V:" (none: H), then an optional "|" and
// margin, bracketed views by name with an optional fixed size "(==n)" or "(n)", margins "-n-"
// (or "-" for the standard 8) between them, and an optional margin and "|". Nothing, with the
// reason in *error, for a line that does not parse or names a view the bindings lack.
std::vector<LayoutConstraint> constraints_with_visual_format(const std::string& format,
                                                             const std::map<std::string, std::shared_ptr<View>>& views,
                                                             std::string* error = nullptr);

// The same with named metrics: a size "(==name)" or a margin "-name-" takes the metric's value,
// and a size "(==view)" naming a view of the bindings makes the sizes equal.
std::vector<LayoutConstraint> constraints_with_visual_format(const std::string& format,
                                                             const std::map<std::string, float>& metrics,
                                                             const std::map<std::string, std::shared_ptr<View>>& views,
                                                             std::string* error = nullptr);

// Solves the constraints held by holder (for its descendants, in holder's coordinates) and sets
// the frames of the views they place that do not translate their frames.
void layout_solve(View* holder);

}  // namespace host
