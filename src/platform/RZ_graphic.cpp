/*
 * Installs one renderer's functions into the process-wide graphics slots, and keeps the view bias
 * and margins of a presented frame buffer. InitializeRendererFunctions assigns every slot from one
 * set: RZOGL_ functions, RZFB_ functions, or unprefixed _ functions. The header's dispatchers then
 * call through those slots, so a set must be installed before any drawing.
 */
#include "platform/RZ_graphic.h"

#include "shell/grp_renderers.h"

// Defines one pointer per slot, starting as nullptr; a slot stays null until a set is installed.
#define RZ_GRP_DEFINE_SLOT(name, ret, params, args) RZ_##name##_Fn __RZ_##name = nullptr;
RZ_GRP_SLOTS(RZ_GRP_DEFINE_SLOT)
#undef RZ_GRP_DEFINE_SLOT

int64_t X_VIEW_BIAS, Y_VIEW_BIAS, MARGIN_WIDTH, MARGIN_HEIGHT;

// Types 2 to 5 share the OpenGL set, 0 and 1 the software set, and 6 the minimal set. For example,
// right after RZ_grpResetTable, type 0 leaves grpCreateImageEx null, because the saved value was
// null.
int InitializeRendererFunctions(uint32_t type) {
    if (type >= 2 && type <= 5) {
#define RZ_GRP_FILL_OGL(name, ret, params, args) __RZ_##name = RZOGL_##name;
        RZ_GRP_SLOTS(RZ_GRP_FILL_OGL)
#undef RZ_GRP_FILL_OGL
    } else if (type <= 1) {
        // The software set leaves CreateImageEx, SetClipping and the self decoder as they were.
        RZ_grpCreateImageEx_Fn keepImageEx = __RZ_grpCreateImageEx;
        RZ_grpSetClipping_Fn keepClipping = __RZ_grpSetClipping;
        RZ_grpCreateTextureDataFromSelfDecoder_Fn keepDecoder = __RZ_grpCreateTextureDataFromSelfDecoder;
#define RZ_GRP_FILL_FB(name, ret, params, args) __RZ_##name = RZFB_##name;
        RZ_GRP_SLOTS(RZ_GRP_FILL_FB)
#undef RZ_GRP_FILL_FB
        __RZ_grpCreateImageEx = keepImageEx;
        __RZ_grpSetClipping = keepClipping;
        __RZ_grpCreateTextureDataFromSelfDecoder = keepDecoder;
    } else if (type == 6) {
        // The minimal set leaves CreateImageWithFilename and the self decoder as they were.
        RZ_grpCreateImageWithFilename_Fn keepWithFilename = __RZ_grpCreateImageWithFilename;
        RZ_grpCreateTextureDataFromSelfDecoder_Fn keepDecoder = __RZ_grpCreateTextureDataFromSelfDecoder;
#define RZ_GRP_FILL_MIN(name, ret, params, args) __RZ_##name = _##name;
        RZ_GRP_SLOTS(RZ_GRP_FILL_MIN)
#undef RZ_GRP_FILL_MIN
        __RZ_grpCreateImageWithFilename = keepWithFilename;
        __RZ_grpCreateTextureDataFromSelfDecoder = keepDecoder;
    } else {
        return 0;
    }
    return 1;
}

void InitializeViewBias(int32_t x, int32_t y) {
    X_VIEW_BIAS = x;
    Y_VIEW_BIAS = y;
}

void InitializeMargin(int32_t width, int32_t height) {
    MARGIN_WIDTH = width;
    MARGIN_HEIGHT = height;
}

int RZ_miscBackLight(int, int, int, int) { return -1; }

// After this runs, InitializeRendererFunctions must run again before any dispatcher is called.
void RZ_grpResetTable() {
#define RZ_GRP_CLEAR(name, ret, params, args) __RZ_##name = nullptr;
    RZ_GRP_SLOTS(RZ_GRP_CLEAR)
#undef RZ_GRP_CLEAR
    X_VIEW_BIAS = Y_VIEW_BIAS = MARGIN_WIDTH = MARGIN_HEIGHT = 0;
}
