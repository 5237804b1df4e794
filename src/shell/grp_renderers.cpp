#include "shell/grp_renderers.h"

#include "platform/RZ_types.h"

#include <string_view>
#include <tuple>
#include <type_traits>

int64_t __DEVICE_X, __DEVICE_Y;
int64_t __VIEWPORT_WIDTH, __VIEWPORT_HEIGHT;
int64_t __ORIGIN_WIDTH, __ORIGIN_HEIGHT;
int64_t __DEVICE_HEIGHT;
int64_t __viewType;

namespace {
// What a stub answers: nothing, or 0 where the operation has a result.
template <class R>
R stub_result() {
    if constexpr (std::is_void_v<R>) return;
    else return R{};
}
}  // namespace

// The software and GL back ends draw nothing yet: every operation is a stub.
#define RZ_GRP_BACKEND_STUBS(name, ret, params, args)       \
    ret RZFB_##name params { return stub_result<ret>(); }   \
    ret RZOGL_##name params { return stub_result<ret>(); }
RZ_GRP_SLOTS(RZ_GRP_BACKEND_STUBS)
#undef RZ_GRP_BACKEND_STUBS

// The minimal set: every operation answers 0 or nothing, except the font measures (not
// supported) and grpInitialize, which records the screen size it is given.
namespace {
void record_screen_size(RZ_Handle size) {
    const int64_t* wh = reinterpret_cast<const int64_t*>(size);
    if (wh == nullptr) return;
    __VIEWPORT_WIDTH = __ORIGIN_WIDTH = wh[0];
    __VIEWPORT_HEIGHT = __ORIGIN_HEIGHT = __DEVICE_HEIGHT = wh[1];
    __DEVICE_X = __DEVICE_Y = 0;
    __viewType = 0;
}

template <class R, class... A>
R minimal_op(std::string_view name, A... args) {
    if constexpr (std::is_void_v<R>) {
        // grpInitialize reads only its second value: the screen width and height as two 64-bit values.
        if constexpr (sizeof...(A) == 6)
            if (name == "grpInitialize") record_screen_size(std::get<1>(std::tuple<A...>(args...)));
        return;
    } else {
        if constexpr (std::is_integral_v<R>)
            if (name == "grpGetFontHeight" || name == "grpGetStringWidth" || name == "grpGetStringWidthByUTF8")
                return RZ_ERR_NOT_SUPPORTED;
        return R{};
    }
}
}  // namespace

#define RZ_GRP_LEADING_COMMA(...) __VA_OPT__(, ) __VA_ARGS__
#define RZ_GRP_MINIMAL_OP(name, ret, params, args) \
    ret _##name params { return minimal_op<ret>(#name RZ_GRP_LEADING_COMMA args); }
RZ_GRP_SLOTS(RZ_GRP_MINIMAL_OP)
#undef RZ_GRP_MINIMAL_OP
#undef RZ_GRP_LEADING_COMMA
