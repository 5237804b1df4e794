/*
 * Defines the display globals, the renderer sets that fill the graphics function table, and the
 * Renderer, OpenGL and GraphicManager classes that present frames. GraphicManager::initialize
 * makes one OpenGL renderer for the configured type. That renderer makes the GL context,
 * framebuffer and renderbuffers on the view's layer (except type 6), works out the type 0 margins,
 * then calls RZ_grpInitialize with the frame buffer size, screen size and memory functions before
 * starting GL state. Back-end flushes reach the renderer through theApp's graphic manager, which
 * hands the pixels of types 0 and 1 to the presentation core and then presents. Rotations update
 * __viewType, restart the back end and send the engine event.
 */
#include "shell/grp_renderers.h"

#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/main.h"
#include "host/host_gl_view.h"
#include "host/host_gles.h"
#include "host/host_log.h"
#include "platform/RZ_kernel.h"
#include "shell/ApplicationHelper.h"
#include "shell/grp_ogl.h"
#include "shell/grp_ogl_pact.h"
#include "platform/RZ_uic.h"
#include "shell/grp_rendercore.h"

// Written by grpSetDeviceParam and MinimalSet::grpInitialize, swapped by a quarter-turn rotation
// and zeroed by RZ_grpResetDisplay.
int64_t __DEVICE_X, __DEVICE_Y;
int64_t __VIEWPORT_WIDTH, __VIEWPORT_HEIGHT;
int64_t __ORIGIN_WIDTH, __ORIGIN_HEIGHT;
int64_t __DEVICE_HEIGHT;
int64_t __viewType;
int64_t __AUTOROTATE;
int64_t __SCREEN_ALIGNMENT;
int64_t DISPLAY_WIDTH, DISPLAY_HEIGHT;

namespace {

// Null sends events to handleCletEvent.
RZ_GrpEngineEventSink g_engineSink = nullptr;

// Sends an event that carries no point or value; RZ_grpSendEngineEvent is the form that carries
// them.
void SendEngineEvent(uint32_t event) {
    if (g_engineSink)
        g_engineSink(event, nullptr, 0);
    else
        handleCletEvent(event, nullptr, 0);
}

void Log(const char* function, int line, const char* text) {
    RZ_knlPrintk("[%s %s:%d] %s\n", "grp_renderers", function, line, text);
}

// Handed to pactInitialize and RZ_grpInitialize; the order alloc, free, address must follow the
// fields of RZ_GrpMemoryFunctions.
const RZ_GrpMemoryFunctions kMemoryFunctions = {RZ_knlCalloc, RZ_knlFree, RZ_GETDPTR};

// Saturates rather than wrapping, so 3000000000 becomes INT32_MAX instead of a negative value.
int32_t ClampToInt(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// ---- Renderer sets ----

// What a stub answers: nothing, or 0 where the operation has a result.
template <class R>
R stub_result() {
    // The if constexpr is needed because R{} cannot be returned when R is void.
    if constexpr (std::is_void_v<R>) return;
    else return R{};
}

// Every operation of a back end that is not built yet: a stub.
struct StubSet {
// Each slot becomes a static member. A derived set that declares a member of the same name hides
// it, so the qualified Set::name call in the table macros picks the override.
#define RZ_GRP_STUB(name, ret, params, args) \
    static ret name params { return stub_result<ret>(); }
    RZ_GRP_SLOTS(RZ_GRP_STUB)
#undef RZ_GRP_STUB
};

// The display information of the graphic manager's frame buffer: 1, or 0 for another display,
// no record or no manager.
RZ_Int DisplayInfo(RZ_Int display, void* info) {
    // Only display 0 exists, and a graphic manager is needed to read its frame buffer.
    if (display != 0 || info == nullptr || theApp == nullptr || theApp->graphicManager() == nullptr) return 0;
    const GraphicManager* g = theApp->graphicManager();
    const uint32_t bpp = static_cast<uint32_t>(g->getFrameBufferBPP());
    RZ_GrpDisplayInfo d{};
    d.bpp = bpp;
    d.depth = bpp;
    d.width = static_cast<uint32_t>(g->getFrameBufferWidth());
    d.height = static_cast<uint32_t>(g->getFrameBufferHeight());
    d.bpl = static_cast<uint32_t>(g->getPitch());
    d.reserved = 1;
    // For 32 bpp red is the low byte and blue the third. Otherwise the masks are RGB565, e.g. red
    // 0xF800 is the top five bits.
    if (bpp == 32) {
        d.redMask = 0xFF;
        d.blueMask = 0xFF0000;
        d.greenMask = 0xFF00;
    } else {
        d.redMask = 0xF800;
        d.blueMask = 0x1F;
        d.greenMask = 0x7E0;
    }
    *static_cast<RZ_GrpDisplayInfo*>(info) = d;
    return 1;
}

void FlushLcd(RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h) {
    if (theApp == nullptr || theApp->graphicManager() == nullptr) return;
    // The pointer is only fetched when that entry is present; otherwise null pixels reach the
    // renderer and no rows are copied.
    const void* pixels = __RZ_GRP_GET_FRAME_BUFFER_POINTER ? RZ_GRP_GET_FRAME_BUFFER_POINTER(fb) : nullptr;
    theApp->graphicManager()->flush(pixels, ClampToInt(x), ClampToInt(y), ClampToInt(w), ClampToInt(h));
}

// A rotate code with bit 0x10 is an automatic request, ignored while automatic rotation is off;
// -1 for such a request, else the view type.
int64_t RotateViewType(RZ_Int code) {
    // With automatic rotation off, code 0x11 gives -1 and is dropped. With it on, 0x11 gives view
    // type 1; 0x02 always gives 2.
    if ((code & 0x10) != 0 && __AUTOROTATE == 0) return -1;
    return code & ~static_cast<RZ_Int>(0x10);
}

void AfterRotate(int64_t viewType) {
    setTextInputDirection(static_cast<int32_t>(viewType));
    // View types 0 to 3 send events 0x80000007 to 0x8000000A; any other type only sets the text
    // direction.
    if (viewType >= 0 && viewType <= 3) SendEngineEvent(0x80000007u + static_cast<uint32_t>(viewType));
}

struct FbSet : StubSet {
    static void grpDeviceRotate(RZ_Int code) {
        const int64_t viewType = RotateViewType(code);
        if (viewType < 0) return;
        AfterRotate(viewType);
    }
    // The presentation core reads a whole frame buffer of the renderer's size in RGB565 pixels:
    // the pixels of any other frame buffer are not handed on, and the frame shows what it held.
    static void grpFlushLcd(RZ_Int, RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h) {
        if (theApp == nullptr || theApp->graphicManager() == nullptr) return;
        const GraphicManager* g = theApp->graphicManager();
        // The frame buffer must be 16 bpp and exactly the renderer's size. A 32 bpp buffer or one
        // of another size hands on null, and the texture keeps its last contents.
        const bool fits = RZFB_GRP_GET_FRAME_BUFFER_BPP(fb) == 16 &&
                          RZFB_GRP_GET_FRAME_BUFFER_WIDTH(fb) == g->getFrameBufferWidth() &&
                          RZFB_GRP_GET_FRAME_BUFFER_HEIGHT(fb) == g->getFrameBufferHeight();
        const void* pixels = fits ? RZFB_GRP_GET_FRAME_BUFFER_POINTER(fb) : nullptr;
        theApp->graphicManager()->flush(pixels, ClampToInt(x), ClampToInt(y), ClampToInt(w), ClampToInt(h));
    }
    static RZ_Int grpGetDisplayInfo(RZ_Int display, void* info) { return DisplayInfo(display, info); }
};

// The GL set: the back end of grp_ogl with the device hooks.
struct OglSet : OglBackEnd {
    // The viewport is recomputed on every call, for any param and even when value is null.
    static void grpSetDeviceParam(RZ_Int param, void* value) {
        const int64_t* v = static_cast<const int64_t*>(value);
        if (v != nullptr) {
            switch (param) {
            case 1: __DEVICE_X = v[0]; __DEVICE_Y = v[1]; break;
            case 2: __VIEWPORT_WIDTH = v[0]; __VIEWPORT_HEIGHT = v[1]; break;
            case 3:
                __viewType = v[0];
                pactSetRotateView(static_cast<int32_t>(v[0]));
                setTextInputDirection(static_cast<int32_t>(v[0]));
                break;
            case 4: __AUTOROTATE = v[0]; break;
            default: break;
            }
        }
        // The render area comes as x, y, width, height and is turned into corners before mapping
        // to screen coordinates.
        int64_t area[4];
        RZOGL_grpGetDeviceRenderArea(area);
        const int32_t rect[4] = {ClampToInt(area[0]), ClampToInt(area[1]), ClampToInt(area[0] + area[2]),
                                 ClampToInt(area[1] + area[3])};
        int32_t r[4] = {0, 0, 0, 0};
        __utilGetRectOrigin2Screen(rect, r);
        // GL counts y from the bottom. With __DEVICE_HEIGHT 480 and a bottom edge r[3] of 400, the
        // viewport starts at y 80.
        pactViewport(r[0], ClampToInt(__DEVICE_HEIGHT - r[3]), r[2] - r[0], r[3] - r[1]);
    }
    static void grpDeviceRotate(RZ_Int code) {
        const int64_t viewType = RotateViewType(code);
        if (viewType < 0) return;
        // Decided before grpSetDeviceParam overwrites __viewType. From 0 to 1 is odd, width and
        // height trade places; from 0 to 2 is even and the sizes stay.
        const bool odd = ((__viewType + viewType) & 1) != 0;
        int64_t type = viewType;
        grpSetDeviceParam(3, &type);
        if (odd) {
            // pactInitialize gets the origin height and width already exchanged; the globals are
            // swapped afterwards so they match the new orientation.
            pactInitialize(&kMemoryFunctions, ClampToInt(__ORIGIN_HEIGHT), ClampToInt(__ORIGIN_WIDTH), 0x80000000u);
            RZOGL_grpEnd();
            RZOGL_grpBegin();
            std::swap(__VIEWPORT_WIDTH, __VIEWPORT_HEIGHT);
            std::swap(__ORIGIN_WIDTH, __ORIGIN_HEIGHT);
        } else {
            RZOGL_grpEnd();
            RZOGL_grpBegin();
        }
        // After the restart the viewport covers the whole screen at its new size.
        pactViewport(0, 0, GetScreenWidth(), GetScreenHeight());
        AfterRotate(viewType);
    }
    static void grpFlushLcd(RZ_Int, RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h) { FlushLcd(fb, x, y, w, h); }
    static RZ_Int grpGetDisplayInfo(RZ_Int display, void* info) { return DisplayInfo(display, info); }
};

// The minimal set: every operation answers 0 or nothing, except the font measures (not
// supported) and grpInitialize, which records the screen size it is given.
struct MinimalSet : StubSet {
    // Negative error codes, unlike the 0 that the stubs give.
    static RZ_Int grpGetFontHeight(RZ_Handle) { return RZ_ERR_NOT_SUPPORTED; }
    static RZ_Int grpGetStringWidth(RZ_Handle, const char*, RZ_Int) { return RZ_ERR_NOT_SUPPORTED; }
    static RZ_Int grpGetStringWidthByUTF8(RZ_Handle, const char*, RZ_Int) { return RZ_ERR_NOT_SUPPORTED; }
    // Reads only its second value, the screen record of every set: the screen width and height
    // as two 64-bit values.
    static void grpInitialize(RZ_Handle, RZ_Handle size, RZ_Handle, RZ_Handle, RZ_Handle, RZ_Handle) {
        // Read as RZ_GrpSize, the record OpenGL::initialize passes for type 6.
        const RZ_GrpSize* wh = reinterpret_cast<const RZ_GrpSize*>(size);
        if (wh == nullptr) return;
        __VIEWPORT_WIDTH = __ORIGIN_WIDTH = wh->width;
        __VIEWPORT_HEIGHT = __ORIGIN_HEIGHT = __DEVICE_HEIGHT = wh->height;
        __DEVICE_X = __DEVICE_Y = 0;
        __viewType = 0;
    }
};

}  // namespace

// The software set (types 0 and 1): the back end itself is grp_soft.cpp and grp_soft_shapes.cpp;
// its device hooks are the display side's.
void RZFB_grpDeviceRotate(RZ_Int code) { FbSet::grpDeviceRotate(code); }
void RZFB_grpFlushLcd(RZ_Int display, RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h) {
    FbSet::grpFlushLcd(display, fb, x, y, w, h);
}
RZ_Int RZFB_grpGetDisplayInfo(RZ_Int display, void* info) { return FbSet::grpGetDisplayInfo(display, info); }

// The GL set (types 2 to 5).
#define RZ_GRP_DEFINE_OGL(name, ret, params, args) \
    ret RZOGL_##name params { return OglSet::name args; }
// Defines RZOGL_ for every slot, forwarding to OglSet. Slots not overridden there come from
// OglBackEnd.
RZ_GRP_SLOTS(RZ_GRP_DEFINE_OGL)
#undef RZ_GRP_DEFINE_OGL

// The minimal set (type 6).
#define RZ_GRP_DEFINE_MIN(name, ret, params, args) \
    ret _##name params { return MinimalSet::name args; }
RZ_GRP_SLOTS(RZ_GRP_DEFINE_MIN)
#undef RZ_GRP_DEFINE_MIN

void RZ_grpSetEngineEventSink(RZ_GrpEngineEventSink sink) { g_engineSink = sink; }

// The point and value reach the sink or handleCletEvent unchanged.
void RZ_grpSendEngineEvent(uint32_t event, int32_t* point, int32_t value) {
    if (g_engineSink)
        g_engineSink(event, point, value);
    else
        handleCletEvent(event, point, value);
}

void RZ_grpResetDisplay() {
    __DEVICE_X = __DEVICE_Y = 0;
    __VIEWPORT_WIDTH = __VIEWPORT_HEIGHT = 0;
    __ORIGIN_WIDTH = __ORIGIN_HEIGHT = 0;
    __DEVICE_HEIGHT = 0;
    __viewType = 0;
    __AUTOROTATE = 0;
    __SCREEN_ALIGNMENT = 0;
    DISPLAY_WIDTH = DISPLAY_HEIGHT = 0;
    g_engineSink = nullptr;
    // Resets the GL back end's own state after the shared globals here.
    RZ_grpOglReset();
}

// ---- Renderer ----

int Renderer::initialize(host::GLView* view, int32_t screenWidth, int32_t screenHeight, int32_t fbWidth,
                         int32_t fbHeight, int32_t fbBpp, int32_t rotateViewType, int32_t alignmentType) {
    mainView_ = view;
    screenWidth_ = screenWidth;
    screenHeight_ = screenHeight;
    fbWidth_ = fbWidth;
    fbHeight_ = fbHeight;
    screenBpp_ = fbBpp;
    // screenBpp_ keeps the depth as given, while fbBpp_ is forced to 16 or 32 for the frame buffer
    // reads.
    fbBpp_ = (fbBpp == 16 || fbBpp == 32) ? fbBpp : 16;
    // Bytes per line, in 64 bits so that no width the record can hold overflows.
    const int64_t w = fbWidth;
    // For 16 bpp each line is rounded up to a multiple of 4 bytes: width 240 gives (3840+31)/32*4
    // = 480, and width 241 gives 484. For 32 bpp, width 240 gives 960.
    pitch_ = ClampToInt(fbBpp_ == 32 ? w * 4 : ((w * fbBpp_ + 31) / 32) * 4);
    // 1 only when the screen and frame buffer have the same size.
    sameSize_ = (screenWidth == fbWidth && screenHeight == fbHeight) ? 1 : 0;
    rotateViewType_ = rotateViewType;
    align_ = alignmentType;
    return 1;
}

// Depth, pitch, rotate type and alignment are left as they were; a later initialize overwrites
// them.
void Renderer::uninitialize() {
    mainView_ = nullptr;
    screenWidth_ = screenHeight_ = 0;
    fbWidth_ = fbHeight_ = 0;
    sameSize_ = 0;
    initialized_ = 0;
}

// Restarts the counters so a new rate is measured from zero.
void Renderer::displayFrameRate(int32_t x, int32_t y, int32_t display) {
    frames_ = 0;
    fpsTime_ = 0;
    fps_ = 0;
    fpsX_ = x;
    fpsY_ = y;
    displayFps_ = display;
}

int32_t Renderer::getScreenWidth() const {
    // scaleFactor_ is only set by initGLes, so type 6 and a failed start use the configured size.
    // A bounds width of 320 with scale 2 gives 640.
    if (mainView_ == nullptr || scaleFactor_ <= 0) return screenWidth_;
    return static_cast<int32_t>(mainView_->layer()->bounds_width * static_cast<float>(scaleFactor_));
}

int32_t Renderer::getScreenHeight() const {
    if (mainView_ == nullptr || scaleFactor_ <= 0) return screenHeight_;
    return static_cast<int32_t>(mainView_->layer()->bounds_height * static_cast<float>(scaleFactor_));
}

// ---- OpenGL ----

OpenGL::OpenGL(int32_t rendererType) : rendererType_(rendererType) {}

OpenGL::~OpenGL() { uninitialize(); }

int OpenGL::initialize(host::GLView* view, int32_t screenWidth, int32_t screenHeight, int32_t fbWidth,
                       int32_t fbHeight, int32_t fbBpp, int32_t rotateViewType, int32_t alignmentType) {
    // A second call keeps the running renderer and answers 1.
    if (initialized_) return 1;
    // Every type scales or fits the frame buffer to the screen: neither may be empty.
    if (screenWidth <= 0 || screenHeight <= 0 || fbWidth <= 0 || fbHeight <= 0) {
        Log("initialize", __LINE__, "the screen or the frame buffer has no size");
        return 0;
    }
    Renderer::initialize(view, screenWidth, screenHeight, fbWidth, fbHeight, fbBpp, rotateViewType, alignmentType);
    // Type 6 makes no GL surface; the back end only receives the screen size, and the first record
    // is 0.
    if (rendererType_ == 6) {
        initialized_ = 1;
        RZ_GrpSize screen{screenWidth, screenHeight};
        if (__RZ_grpInitialize) RZ_grpInitialize(0, reinterpret_cast<RZ_Handle>(&screen), 0, 0, 0, 0);
        return 1;
    }
    // initGLes can stop halfway; destroyGLes deletes whatever it made, and the base state is
    // cleared so nothing is kept.
    if (!initGLes()) {
        destroyGLes();
        Renderer::uninitialize();
        return 0;
    }
    RZ_GrpSize fb{fbWidth, fbHeight};
    RZ_GrpSize screen{screenWidth, screenHeight};
    // For type 0 with alignment, the frame buffer is fitted to the screen keeping its aspect.
    // Screen 640x960 and buffer 240x320 give rx 2.667 and ry 3, so the fit is 640x853. The
    // vertical margin is (960-853)/2.667, about 40 buffer pixels: alignment 2 biases by 20 and
    // alignment 3 by 40.
    if (rendererType_ == 0) {
        __SCREEN_ALIGNMENT = alignmentType;
        if (alignmentType != 0) {
            const double rx = static_cast<double>(screenWidth) / fbWidth;
            const double ry = static_cast<double>(screenHeight) / fbHeight;
            int64_t fitW, fitH;
            if (ry > rx) {
                fitW = screenWidth;
                fitH = static_cast<int64_t>(fbHeight * rx);
            } else {
                fitW = static_cast<int64_t>(fbWidth * ry);
                fitH = screenHeight;
            }
            const double r = rx < ry ? rx : ry;
            const double marginW = (screenWidth - fitW) / r, marginH = (screenHeight - fitH) / r;
            InitializeMargin(static_cast<int32_t>(marginW), static_cast<int32_t>(marginH));
            if (alignmentType == 3)
                InitializeViewBias(0, static_cast<int32_t>(marginH));
            else if (alignmentType == 2)
                InitializeViewBias(static_cast<int32_t>(marginW * 0.5), static_cast<int32_t>(marginH * 0.5));
            else
                InitializeViewBias(0, 0);
            // The back end then receives the fitted size, not the whole screen.
            screen = RZ_GrpSize{fitW, fitH};
        } else {
            InitializeMargin(0, 0);
            InitializeViewBias(0, 0);
        }
        // The whole screen, not the fitted area, even when a margin was applied.
        DISPLAY_WIDTH = screenWidth;
        DISPLAY_HEIGHT = screenHeight;
    }
    // Records are passed in this order: frame buffer, screen, memory functions, then the rotate
    // view type last.
    if (__RZ_grpInitialize)
        RZ_grpInitialize(reinterpret_cast<RZ_Handle>(&fb), reinterpret_cast<RZ_Handle>(&screen),
                     reinterpret_cast<RZ_Handle>(&kMemoryFunctions), 0, 0, rotateViewType);
    // Runs after the back end is initialised, because types 2 and 3 call RZ_grpBegin here.
    initGL();
    initialized_ = 1;
    return 1;
}

int OpenGL::initGLes() {
    if (mainView_ == nullptr) {
        Log("initGLes", __LINE__, "no view to present into");
        return 0;
    }
    host::GLLayer* layer = mainView_->layer();
    layer->retained_backing = false;
    layer->color_format = host::kLayerColorRGBA8;
    // Types 1, 3 and 5 ask for API 2, the others for API 1.
    const int api = (rendererType_ == 1 || rendererType_ == 3 || rendererType_ == 5) ? 2 : 1;
    context_ = host::gl_context_create(api, layer);
    if (context_ == nullptr || !host::gl_context_set_current(context_)) {
        Log("initGLes", __LINE__, api == 2 ? "no GL context of API 2" : "no GL context");
        return 0;
    }
    mainView_->set_content_scale_factor(host::screen_scale());
    // The scale is truncated to an integer, so 2.0 gives 2.
    scaleFactor_ = static_cast<int32_t>(mainView_->content_scale_factor());
    if (!host::gles_framebuffer_extension_available()) {
        Log("initGLes", __LINE__, "no framebuffer objects");
        return 0;
    }
    glGenFramebuffersOES(1, &viewFramebuffer_);
    glGenRenderbuffersOES(1, &viewRenderbuffer_);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, viewFramebuffer_);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, viewRenderbuffer_);
    // The colour renderbuffer takes its storage and size from the layer; the backing size is read
    // back from it.
    if (!host::gl_context_renderbuffer_storage(context_, GL_RENDERBUFFER_OES, layer)) {
        Log("initGLes", __LINE__, "the layer gives the renderbuffer no storage");
        return 0;
    }
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, viewRenderbuffer_);
    GLint w = 0, h = 0;
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &w);
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &h);
    backingWidth_ = w;
    backingHeight_ = h;
    // The depth buffer is made at the backing size. The colour renderbuffer is then bound again so
    // presenting uses it.
    glGenRenderbuffersOES(1, &depthRenderbuffer_);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, depthRenderbuffer_);
    glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, backingWidth_, backingHeight_);
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, depthRenderbuffer_);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, viewRenderbuffer_);
    if (glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES) {
        Log("initGLes", __LINE__, "the framebuffer is incomplete");
        return 0;
    }
    return 1;
}

void OpenGL::destroyGLes() {
    // The objects are deleted only when their context can be made current; the names are zeroed in
    // any case.
    if (context_ != nullptr && host::gl_context_set_current(context_)) {
        if (viewFramebuffer_) glDeleteFramebuffersOES(1, &viewFramebuffer_);
        if (viewRenderbuffer_) glDeleteRenderbuffersOES(1, &viewRenderbuffer_);
        if (depthRenderbuffer_) glDeleteRenderbuffersOES(1, &depthRenderbuffer_);
    }
    viewFramebuffer_ = viewRenderbuffer_ = depthRenderbuffer_ = 0;
    backingWidth_ = backingHeight_ = 0;
    if (context_ != nullptr) host::gl_context_destroy(context_);
    context_ = nullptr;
}

void OpenGL::initGL() {
    // Types 0 and 1 use the presentation core, types 2 to 5 use depth test and culling, and type 6
    // has no GL state.
    if (rendererType_ <= 1) {
        RenderCoreInitialize(fbWidth_, fbHeight_, rotateViewType_);
    } else if (rendererType_ <= 5) {
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        if (rendererType_ <= 3 && __RZ_grpBegin) RZ_grpBegin();
    }
}

void OpenGL::finalGL() {
    // RZ_grpEnd is only called for the types whose initGL called RZ_grpBegin.
    if (rendererType_ == 2 || rendererType_ == 3) {
        if (__RZ_grpEnd) RZ_grpEnd();
    }
    else if (rendererType_ <= 1) RendercoreFinalize();
}

void OpenGL::uninitialize() {
    if (!initialized_) return;
    // The back end is released first, then GL state and the surface; type 6 never made a surface.
    if (__RZ_grpUninitialize) RZ_grpUninitialize();
    sameSize_ = 0;
    initialized_ = 0;
    if (rendererType_ != 6) {
        finalGL();
        destroyGLes();
    }
}

// Answers 0 for every type; the only work is the frame rate.
int OpenGL::draw() {
    if (displayFps_ == 1) drawFrameRate();
    return 0;
}

void OpenGL::beginDraw() {
    if (context_ == nullptr) return;
    host::gl_context_set_current(context_);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, viewFramebuffer_);
}

void OpenGL::endDraw() {
    if (context_ == nullptr) return;
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, viewRenderbuffer_);
    // Presents the colour renderbuffer; flush then binds the framebuffer again so drawing can
    // continue.
    host::gl_context_present_renderbuffer(context_, GL_RENDERBUFFER_OES);
}

void OpenGL::flush() {
    endDraw();
    beginDraw();
}

void OpenGL::flush(const void* pixels, int32_t x, int32_t y, int32_t width, int32_t height) {
    // The frame rate is drawn before the core copies the rectangle and draws the strip. Types 2 to
    // 5 only present.
    if (rendererType_ <= 1) {
        draw();
        RenderCoreFlush(x, y, width, height, pixels);
    }
    flush();
}

// ---- GraphicManager ----

GraphicManager::~GraphicManager() { uninitialize(); }

int GraphicManager::initialize(const RZ_GraphicConf* conf, int32_t rotateViewType) {
    // A 40-byte record is the short form; any other size is rejected before a field is read.
    if (conf == nullptr || (conf->size != 40 && conf->size != 44)) return 0;
    // A 40-byte record ends before the alignment.
    const int32_t alignment = conf->size == 44 ? static_cast<int32_t>(conf->alignment) : 0;
    return initialize(static_cast<host::GLView*>(conf->view), ClampToInt(conf->sw), ClampToInt(conf->sh),
                      ClampToInt(conf->fw), ClampToInt(conf->fh), ClampToInt(conf->bpp), rotateViewType,
                      ClampToInt(conf->rendererType), alignment);
}

int GraphicManager::initialize(host::GLView* view, int32_t screenWidth, int32_t screenHeight, int32_t fbWidth,
                               int32_t fbHeight, int32_t fbBpp, int32_t rotateViewType, int32_t rendererType,
                               int32_t alignmentType) {
    if (renderer_ != nullptr) return 1;
    // Negative types and types of 7 or more both fall back to 0.
    type_ = (rendererType < 0 || rendererType >= 7) ? 0 : rendererType;
    renderer_ = new OpenGL(type_);
    if (renderer_->initialize(view, screenWidth, screenHeight, fbWidth, fbHeight, fbBpp, rotateViewType,
                              alignmentType))
        return 1;
    // A renderer that fails to start is deleted, so a later call can try again.
    uninitialize();
    return 0;
}

void GraphicManager::uninitialize() {
    if (renderer_ == nullptr) return;
    renderer_->uninitialize();
    delete renderer_;
    renderer_ = nullptr;
}

void GraphicManager::flush(const void* pixels, int32_t x, int32_t y, int32_t width, int32_t height) {
    // Without a renderer the flush is dropped.
    if (renderer_) renderer_->flush(pixels, x, y, width, height);
}

int GraphicManager::draw() { return renderer_ ? renderer_->draw() : 0; }

void GraphicManager::displayFrameRate(int32_t x, int32_t y, int32_t display) {
    if (renderer_) renderer_->displayFrameRate(x, y, display);
}
