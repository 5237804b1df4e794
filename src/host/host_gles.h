// OpenGL ES 1.1 with the OES framebuffer extension. The GL library exports only the core entry
// points; the extension's entry points are defined in host_gles.cpp and resolved on first use.
// Include this header instead of <GLES/gl.h> wherever the extension is called.
#pragma once
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GLES/gl.h>
#include <GLES/glext.h>

namespace host {

// True when the OES framebuffer entry points could be found.
bool gles_framebuffer_extension_available();

}  // namespace host
