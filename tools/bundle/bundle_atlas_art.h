// The generated art of the atlases: framed panels, buttons, icons, gauges and labels drawn with
// simple shapes and FreeType text, each kept inside its own rectangle.
#pragma once
#include <string>

#include "bundle/bundle_atlas.h"
#include "bundle/bundle_png.h"

namespace bundle {

// The face the labels are drawn with.
inline constexpr const char* kLabelFontPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";

// Draws one picture into r; pixels outside r are left as they are.
void draw_art(Image& image, const Rect& r, const ArtSpec& art);
// Draws every cell of a grid.
void draw_grid(Image& image, const AtlasGrid& grid);
// The atlas of a laid-out source: its parts, extras and grids on a transparent background.
Image render_atlas(const AtlasSource& a);
// The picture a piece-table image marks its areas on (its pieces' offsets and sizes).
Image render_picture(const AtlasSource& a);

}  // namespace bundle
