// The GL view, its layer and the rendering context that draws into the layer: what the game's
// view, its GL layer and the GL context are on the phone. The layer's contents are the
// display's surface; a colour renderbuffer takes its storage from the layer and presenting it
// puts it on the display.
#pragma once

namespace host {

class Display;

// Colour formats of a layer's drawable.
enum LayerColorFormat { kLayerColorRGBA8 = 0, kLayerColorRGB565 = 1 };

// The view's GL layer: its bounds in points, its contents scale and drawable properties.
struct GLLayer {
    float bounds_width = 0;      // points
    float bounds_height = 0;     // points
    float contents_scale = 1;    // device pixels per point of the backing store
    bool retained_backing = false;
    int color_format = kLayerColorRGBA8;
    Display* display = nullptr;  // where the layer shows; null for a view that is not on screen
};

// A view of width x height points whose layer shows on the display.
class GLView {
public:
    GLView(Display* display, float width_points, float height_points);
    Display* display() const { return layer_.display; }
    GLLayer* layer() { return &layer_; }
    float content_scale_factor() const { return layer_.contents_scale; }
    // Sets the scale of the view and its layer (1 or more; other values are ignored).
    void set_content_scale_factor(float scale);

private:
    GLLayer layer_;
};

// The scale of the main screen (device pixels per point), from the device profile.
float screen_scale();

// A rendering context for the OpenGL ES 1 API.
class GLContext;

// Makes a context of API version api (only 1 exists) for drawing into layers of the layer's
// display; null when the API is not 1, the layer is not on a display or its GL cannot be made
// current.
GLContext* gl_context_create(int api, const GLLayer* layer);
// Gives the context up; it must not be current any more (nothing draws through it).
void gl_context_destroy(GLContext* context);
// Makes the context current on this thread; false for null or when GL refuses.
bool gl_context_set_current(GLContext* context);
// Allocates storage for the renderbuffer bound to target (GL_RENDERBUFFER_OES) from the layer:
// the layer's colour format at its bounds times its contents scale. False when GL refuses.
bool gl_context_renderbuffer_storage(GLContext* context, unsigned target, GLLayer* layer);
// Shows the renderbuffer bound to target on the display of the layer it was stored from.
bool gl_context_present_renderbuffer(GLContext* context, unsigned target);

}  // namespace host
