/*
 * Backs the phone-style GL view, layer and context with a Display: a context is a thin handle on
 * its layer's display, and making it current makes the display's GL current. Renderbuffer storage
 * is sized from the layer's points times its contents scale, and that pixel size is kept in the
 * context so presenting can hand it to the display. Calls run create, set current, storage, then
 * present.
 */
#include "host/host_gl_view.h"

#include <cmath>

#include "host/host_device.h"
#include "host/host_display.h"
#include "host/host_gles.h"

namespace host {

class GLContext {
public:
    explicit GLContext(Display* display) : display_(display) {}
    Display* display() const { return display_; }
    // Size of the storage last taken from a layer.
    int width = 0, height = 0;

private:
    Display* display_;
};

GLView::GLView(Display* display, float width_points, float height_points) {
    layer_.display = display;
    layer_.bounds_width = width_points;
    layer_.bounds_height = height_points;
}

void GLView::set_content_scale_factor(float scale) {
    // The negated test also rejects NaN, which fails every comparison.
    if (!(scale >= 1.0f)) return;
    layer_.contents_scale = scale;
}

float screen_scale() {
    int s = device_profile().scale;
    // A profile scale below 1 falls back to 1.
    return s >= 1 ? static_cast<float>(s) : 1.0f;
}

GLContext* gl_context_create(int api, const GLLayer* layer) {
    if (api != 1 || layer == nullptr || layer->display == nullptr) return nullptr;
    if (!layer->display->make_current()) return nullptr;
    return new GLContext(layer->display);
}

void gl_context_destroy(GLContext* context) { delete context; }

bool gl_context_set_current(GLContext* context) {
    return context != nullptr && context->display()->make_current();
}

bool gl_context_renderbuffer_storage(GLContext* context, unsigned target, GLLayer* layer) {
    if (context == nullptr || layer == nullptr || layer->display != context->display()) return false;
    // Rounded to the nearest pixel, e.g. 480 x 320 points at scale 2 give 960 x 640.
    long w = std::lround(layer->bounds_width * layer->contents_scale);
    long h = std::lround(layer->bounds_height * layer->contents_scale);
    if (w < 1 || h < 1) return false;
    GLenum format = layer->color_format == kLayerColorRGB565 ? GL_RGB565_OES : GL_RGBA8_OES;
    // Earlier errors are drained so the check after the call sees only this allocation's error.
    while (glGetError() != GL_NO_ERROR) {
    }
    glRenderbufferStorageOES(target, format, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    if (glGetError() != GL_NO_ERROR) return false;
    context->width = static_cast<int>(w);
    context->height = static_cast<int>(h);
    return true;
}

bool gl_context_present_renderbuffer(GLContext* context, unsigned target) {
    if (context == nullptr || target != GL_RENDERBUFFER_OES) return false;
    GLint bound = 0;
    // The renderbuffer currently bound is the one presented; with none bound nothing is shown.
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &bound);
    if (bound == 0) return false;
    return context->display()->present_renderbuffer(static_cast<unsigned>(bound), context->width, context->height);
}

}  // namespace host
