// The display side of the graphics function table: the graphic manager that makes one renderer
// for the configured type, the renderer classes that own the GL context, framebuffer and
// renderbuffers of types 0 to 5, the viewport and screen globals, and the renderer sets that
// fill the table: RZFB_ (software frame buffer, types 0 and 1), RZOGL_ (OpenGL ES, types 2 to 5)
// and the minimal _grp set (type 6) that the game runs with.
#pragma once
#include <cstdint>

#include "platform/RZ_graphic.h"
#include "platform/RZ_types.h"

#define RZ_GRP_DECLARE_SET(name, ret, params, args) \
    ret RZFB_##name params;                         \
    ret RZOGL_##name params;                        \
    ret _##name params;
RZ_GRP_SLOTS(RZ_GRP_DECLARE_SET)
#undef RZ_GRP_DECLARE_SET

// Viewport and screen of the platform renderer (pixels).
extern int64_t __DEVICE_X, __DEVICE_Y;
extern int64_t __VIEWPORT_WIDTH, __VIEWPORT_HEIGHT;
extern int64_t __ORIGIN_WIDTH, __ORIGIN_HEIGHT;
extern int64_t __DEVICE_HEIGHT;
extern int64_t __viewType;        // rotate view type 0 to 3
extern int64_t __AUTOROTATE;      // 1: rotation requests flagged automatic are honoured
extern int64_t __SCREEN_ALIGNMENT;  // type 0 only: 0 none, 2 centred, 3 bottom
extern int64_t DISPLAY_WIDTH, DISPLAY_HEIGHT;  // type 0 only: the screen in pixels

namespace host {
class GLView;
class GLContext;
}  // namespace host

// A size record handed to the table's initialise entry (64-bit values).
struct RZ_GrpSize {
    int64_t width;
    int64_t height;
};

// The platform layer's memory functions handed to the back ends.
struct RZ_GrpMemoryFunctions {
    void* (*alloc)(uint32_t size);
    void (*free)(void* block);
    void* (*address)(void* handle);
};

// Base renderer: stores the configuration; draws nothing.
class Renderer {
public:
    Renderer() = default;
    virtual ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Stores the view, sizes, depth (other than 16 or 32 becomes 16), rotate type and alignment;
    // leaves the renderer uninitialised and answers 1.
    virtual int initialize(host::GLView* view, int32_t screenWidth, int32_t screenHeight, int32_t fbWidth,
                           int32_t fbHeight, int32_t fbBpp, int32_t rotateViewType, int32_t alignmentType);
    virtual void uninitialize();
    virtual void flush(const void* pixels, int32_t x, int32_t y, int32_t width, int32_t height) {}
    virtual int draw() { return 0; }
    virtual void beginDraw() {}
    virtual void endDraw() {}
    virtual void drawFrameRate() {}
    // Clears the frame-rate counters and keeps the position and whether to draw it.
    void displayFrameRate(int32_t x, int32_t y, int32_t display);

    // The view's bounds times the screen scale; the configured screen size while no view or
    // scale is known (a renderer that made no GL surface).
    int32_t getScreenWidth() const;
    int32_t getScreenHeight() const;
    int32_t screenBpp() const { return screenBpp_; }
    int32_t fbWidth() const { return fbWidth_; }
    int32_t fbHeight() const { return fbHeight_; }
    int32_t fbBpp() const { return fbBpp_; }
    int32_t pitch() const { return pitch_; }
    int32_t rotateViewType() const { return rotateViewType_; }
    int32_t align() const { return align_; }
    int32_t sameSize() const { return sameSize_; }
    int32_t initialized() const { return initialized_; }
    int32_t scaleFactor() const { return scaleFactor_; }
    host::GLView* mainView() const { return mainView_; }

protected:
    host::GLView* mainView_ = nullptr;
    int32_t screenWidth_ = 0, screenHeight_ = 0, screenBpp_ = 0;
    int32_t fbWidth_ = 0, fbHeight_ = 0, fbBpp_ = 0, pitch_ = 0;
    int32_t rotateViewType_ = 0, align_ = 0, sameSize_ = 0;
    uint64_t frames_ = 0, fpsTime_ = 0;
    float fps_ = 0;
    int32_t displayFps_ = 0, fpsX_ = 0, fpsY_ = 0;
    int32_t initialized_ = 0;
    int32_t scaleFactor_ = 0;
};

// The renderer of every type: GL objects for types 0 to 5, none for type 6.
class OpenGL : public Renderer {
public:
    explicit OpenGL(int32_t rendererType);
    ~OpenGL() override;

    // Once: type 6 records the screen in the viewport globals; types 0 to 5 make the context,
    // framebuffer and renderbuffers on the view's layer and start the back end. 1, or 0 when the
    // screen or frame buffer has no size or the GL surface cannot be made (nothing is kept).
    int initialize(host::GLView* view, int32_t screenWidth, int32_t screenHeight, int32_t fbWidth, int32_t fbHeight,
                   int32_t fbBpp, int32_t rotateViewType, int32_t alignmentType) override;
    void uninitialize() override;
    // Types 0 and 1 hand the software frame buffer to the presentation core; every type with a
    // surface then presents and makes the framebuffer current again.
    void flush(const void* pixels, int32_t x, int32_t y, int32_t width, int32_t height) override;
    int draw() override;
    void beginDraw() override;
    void endDraw() override;

    int32_t rendererType() const { return rendererType_; }
    int32_t backingWidth() const { return backingWidth_; }
    int32_t backingHeight() const { return backingHeight_; }
    uint32_t viewFramebuffer() const { return viewFramebuffer_; }
    uint32_t viewRenderbuffer() const { return viewRenderbuffer_; }
    uint32_t depthRenderbuffer() const { return depthRenderbuffer_; }
    host::GLContext* context() const { return context_; }

private:
    int initGLes();
    void destroyGLes();
    void initGL();
    void finalGL();
    void flush();

    host::GLContext* context_ = nullptr;
    int32_t backingWidth_ = 0, backingHeight_ = 0;
    uint32_t viewRenderbuffer_ = 0, viewFramebuffer_ = 0, depthRenderbuffer_ = 0;
    int32_t rendererType_ = 6;
};

class GraphicManager {
public:
    GraphicManager() = default;
    ~GraphicManager();
    GraphicManager(const GraphicManager&) = delete;
    GraphicManager& operator=(const GraphicManager&) = delete;

    // 0 for a missing record or one whose size is neither 40 nor 44; otherwise the long form.
    int initialize(const RZ_GraphicConf* conf, int32_t rotateViewType);
    // 1 at once when a renderer exists; else makes the renderer of the type (7 or more is taken
    // as 0): 1 when it starts, 0 (and nothing kept) when it does not.
    int initialize(host::GLView* view, int32_t screenWidth, int32_t screenHeight, int32_t fbWidth, int32_t fbHeight,
                   int32_t fbBpp, int32_t rotateViewType, int32_t rendererType, int32_t alignmentType);
    void uninitialize();

    void flush(const void* pixels, int32_t x, int32_t y, int32_t width, int32_t height);
    int draw();
    void displayFrameRate(int32_t x, int32_t y, int32_t display);
    int32_t getScreenWidth() const { return renderer_ ? renderer_->getScreenWidth() : 0; }
    int32_t getScreenHeight() const { return renderer_ ? renderer_->getScreenHeight() : 0; }
    int32_t getScreenBPP() const { return renderer_ ? renderer_->screenBpp() : 0; }
    int32_t getFrameBufferWidth() const { return renderer_ ? renderer_->fbWidth() : 0; }
    int32_t getFrameBufferHeight() const { return renderer_ ? renderer_->fbHeight() : 0; }
    int32_t getFrameBufferBPP() const { return renderer_ ? renderer_->fbBpp() : 0; }
    int32_t getPitch() const { return renderer_ ? renderer_->pitch() : 0; }
    OpenGL* renderer() const { return renderer_; }
    int32_t type() const { return type_; }

private:
    OpenGL* renderer_ = nullptr;
    int32_t type_ = 0;
};

// Where the device hooks send the engine's rotation event (0x80000007 + view type);
// handleCletEvent unless a test puts a recorder in its place (null puts it back).
typedef void (*RZ_GrpEngineEventSink)(uint32_t event, int32_t* point, int32_t value);
void RZ_grpSetEngineEventSink(RZ_GrpEngineEventSink sink);
// Sends an engine event through the sink (touches of the GL back end).
void RZ_grpSendEngineEvent(uint32_t event, int32_t* point, int32_t value);

// Back to process start: the device globals and both back ends' state (tests).
void RZ_grpResetDisplay();
