// The renderer sets of the display back ends that fill the graphics function table:
// RZFB_ (software frame buffer, types 0 and 1), RZOGL_ (OpenGL ES, types 2 to 5) and the
// minimal _grp set (type 6) that the game runs with.
#pragma once
#include "platform/RZ_graphic.h"

#define RZ_GRP_DECLARE_SET(name, ret, params, args) \
    ret RZFB_##name params;                         \
    ret RZOGL_##name params;                        \
    ret _##name params;
RZ_GRP_SLOTS(RZ_GRP_DECLARE_SET)
#undef RZ_GRP_DECLARE_SET

// What the minimal set's _grpInitialize records.
extern int64_t __DEVICE_X, __DEVICE_Y;
extern int64_t __VIEWPORT_WIDTH, __VIEWPORT_HEIGHT;
extern int64_t __ORIGIN_WIDTH, __ORIGIN_HEIGHT;
extern int64_t __DEVICE_HEIGHT;
extern int64_t __viewType;
