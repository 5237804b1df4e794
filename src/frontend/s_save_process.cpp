#include "frontend/s_save_process.h"

#include "frontend/s_save.h"
#include "ui/s_ui_popupmsg.h"

namespace {
constexpr int32_t kSaved = 12, kFailed = 13, kNotAllowed = 30;
}  // namespace

// Least form until the save step lands: no "Save..." notice, the active slot saved at once.
int32_t SAVE_ProcessSave() {
    if (!SAVE_IsOK()) {
        POPUPMSG_CreateOKFromTextData(kNotAllowed, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
        return 0;
    }
    const int32_t saved = SAVE_Save() ? 1 : 0;
    POPUPMSG_CreateOKFromTextData(saved ? kSaved : kFailed, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
    return saved;
}
