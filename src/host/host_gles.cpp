/*
 * Defines the OES framebuffer and renderbuffer extension functions with C linkage, so calls
 * compiled against the extension prototypes link even though the GL library does not export them.
 * Each definition forwards to the driver's function obtained from eglGetProcAddress. The lookup
 * happens on the function's first call and is kept in a function-local static, and a null result
 * is kept as well. A separate query lets callers check for the generate and status functions
 * before relying on the wrappers.
 */
#include "host/host_gles.h"

#include <EGL/egl.h>

namespace {

template <typename Fn>
Fn resolve(const char* name) {
    // The generic pointer from EGL is cast to the exact function type without any check, so the
    // name string and the typedef passed by each caller must describe the same function.
    return reinterpret_cast<Fn>(eglGetProcAddress(name));
}

}  // namespace

// Each entry point looks itself up once; a missing one does nothing (and generates no names),
// which callers see as a failed GL call.
extern "C" {

GL_API void GL_APIENTRY glGenRenderbuffersOES(GLsizei n, GLuint* names) {
    // The static is initialised once, thread-safely under C++11 rules, so a lookup that fails is
    // never retried for the life of the process.
    static auto fn = resolve<PFNGLGENRENDERBUFFERSOESPROC>("glGenRenderbuffersOES");
    if (fn) fn(n, names);
}

GL_API void GL_APIENTRY glDeleteRenderbuffersOES(GLsizei n, const GLuint* names) {
    static auto fn = resolve<PFNGLDELETERENDERBUFFERSOESPROC>("glDeleteRenderbuffersOES");
    if (fn) fn(n, names);
}

GL_API void GL_APIENTRY glBindRenderbufferOES(GLenum target, GLuint name) {
    static auto fn = resolve<PFNGLBINDRENDERBUFFEROESPROC>("glBindRenderbufferOES");
    if (fn) fn(target, name);
}

GL_API void GL_APIENTRY glRenderbufferStorageOES(GLenum target, GLenum format, GLsizei width, GLsizei height) {
    static auto fn = resolve<PFNGLRENDERBUFFERSTORAGEOESPROC>("glRenderbufferStorageOES");
    if (fn) fn(target, format, width, height);
}

GL_API void GL_APIENTRY glGetRenderbufferParameterivOES(GLenum target, GLenum pname, GLint* value) {
    static auto fn = resolve<PFNGLGETRENDERBUFFERPARAMETERIVOESPROC>("glGetRenderbufferParameterivOES");
    if (fn) fn(target, pname, value);
}

GL_API void GL_APIENTRY glGenFramebuffersOES(GLsizei n, GLuint* names) {
    static auto fn = resolve<PFNGLGENFRAMEBUFFERSOESPROC>("glGenFramebuffersOES");
    if (fn) fn(n, names);
}

GL_API void GL_APIENTRY glDeleteFramebuffersOES(GLsizei n, const GLuint* names) {
    static auto fn = resolve<PFNGLDELETEFRAMEBUFFERSOESPROC>("glDeleteFramebuffersOES");
    if (fn) fn(n, names);
}

GL_API void GL_APIENTRY glBindFramebufferOES(GLenum target, GLuint name) {
    static auto fn = resolve<PFNGLBINDFRAMEBUFFEROESPROC>("glBindFramebufferOES");
    if (fn) fn(target, name);
}

GL_API void GL_APIENTRY glFramebufferRenderbufferOES(GLenum target, GLenum attachment, GLenum rbtarget,
                                                     GLuint renderbuffer) {
    static auto fn = resolve<PFNGLFRAMEBUFFERRENDERBUFFEROESPROC>("glFramebufferRenderbufferOES");
    if (fn) fn(target, attachment, rbtarget, renderbuffer);
}

GL_API GLenum GL_APIENTRY glCheckFramebufferStatusOES(GLenum target) {
    static auto fn = resolve<PFNGLCHECKFRAMEBUFFERSTATUSOESPROC>("glCheckFramebufferStatusOES");
    // A missing function yields 0, which is not the complete status, so callers that test for
    // completeness treat the framebuffer as unusable.
    return fn ? fn(target) : 0;
}

}  // extern "C"

namespace host {

// Looks both names up again on every call rather than reading the wrappers' statics, and tests
// only two of the ten functions.
bool gles_framebuffer_extension_available() {
    return eglGetProcAddress("glGenFramebuffersOES") != nullptr &&
           eglGetProcAddress("glCheckFramebufferStatusOES") != nullptr;
}

}  // namespace host
