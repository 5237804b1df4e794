// Least form until this module lands.
#include "ui/s_ui_instantmsg.h"

void INSTANTMSGSYSTEM_Create() {}
void INSTANTMSGSYSTEM_Unload() {}
