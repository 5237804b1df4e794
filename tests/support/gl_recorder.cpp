/*
 * Interposes glDrawArrays and glColor4x: the binary's own definitions are found before the GL
 * library's, and each forwards to the library's through dlsym(RTLD_NEXT). glColor4x always tracks
 * the current colour. While Start has turned recording on, glDrawArrays notes a Draw with that
 * colour and the GL state before passing the call on, and Stop turns recording off and hands the
 * draws over.
 */
#include "support/gl_recorder.h"

#include <dlfcn.h>

#include <cstring>

#include "graphics/sgl/SGL_toWIPIC.h"
#include "host/host_gles.h"

namespace glrec {
namespace {

bool g_on = false;
std::vector<Draw> g_draws;
// 0x10000 is 1.0 in 16.16 fixed point, so the colour starts as opaque white.
int32_t g_color[4] = {0x10000, 0x10000, 0x10000, 0x10000};

template <class F>
F Next(const char* name) {
    // The next definition of the symbol after this binary's, that is, the GL library's.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void CopyArray(GLenum which, int32_t* out, int count) {
    void* p = nullptr;
    glGetPointerv(which, &p);
    // Copies at most four two-int32 vertices, reading the array as int32 whatever type it was
    // registered with; a null pointer leaves the zeros.
    if (p != nullptr) std::memcpy(out, p, sizeof(int32_t) * 2 * static_cast<size_t>(count < 4 ? count : 4));
}

void Note(GLenum mode, GLsizei count) {
    Draw d;
    d.mode = mode;
    d.count = count;
    std::memcpy(d.color, g_color, sizeof g_color);
    d.blend = glIsEnabled(GL_BLEND);
    d.alphaTest = glIsEnabled(GL_ALPHA_TEST);
    glGetIntegerv(GL_BLEND_SRC, &d.src);
    glGetIntegerv(GL_BLEND_DST, &d.dst);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &d.activeUnit);
    GLint client = 0;
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &client);
    CopyArray(GL_VERTEX_ARRAY_POINTER, d.vertex, count);
    GLint name = 0;
    // Both units are read by switching to each in turn; the active and client-active units are
    // restored afterwards, so the draw runs under the state it was called with.
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    d.texture0 = static_cast<unsigned>(name);
    d.texturing0 = glIsEnabled(GL_TEXTURE_2D);
    CopyArray(GL_TEXTURE_COORD_ARRAY_POINTER, d.coord0, count);
    glActiveTexture(GL_TEXTURE1);
    glClientActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    d.texture1 = static_cast<unsigned>(name);
    d.texturing1 = glIsEnabled(GL_TEXTURE_2D);
    CopyArray(GL_TEXTURE_COORD_ARRAY_POINTER, d.coord1, count);
    glActiveTexture(static_cast<GLenum>(d.activeUnit));
    glClientActiveTexture(static_cast<GLenum>(client));
    g_draws.push_back(d);
}

}  // namespace

void Start(bool hold) {
    SGL_HoldDrawsTillShown(hold);
    g_draws.clear();
    g_on = true;
}

std::vector<Draw> Stop() {
    g_on = false;
    // The library holds draws again once recording ends.
    SGL_HoldDrawsTillShown(true);
    std::vector<Draw> out;
    out.swap(g_draws);
    return out;
}

}  // namespace glrec

extern "C" {

GL_API void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    using Fn = void (*)(GLenum, GLint, GLsizei);
    // Looked up once, on the first call.
    static const Fn real = glrec::Next<Fn>("glDrawArrays");
    if (glrec::g_on) glrec::Note(mode, count);
    real(mode, first, count);
}

GL_API void GL_APIENTRY glColor4x(GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha) {
    using Fn = void (*)(GLfixed, GLfixed, GLfixed, GLfixed);
    static const Fn real = glrec::Next<Fn>("glColor4x");
    // Tracked even while recording is off, so the first recorded draw sees the colour set before
    // Start.
    glrec::g_color[0] = red, glrec::g_color[1] = green, glrec::g_color[2] = blue, glrec::g_color[3] = alpha;
    real(red, green, blue, alpha);
}

}  // extern "C"
