// A recording of the GL draw calls made while recording is on: every glDrawArrays is noted with
// the first vertices and texture coordinates of the registered arrays and the GL state it drew
// under, then handed to the GL library. The binary's own glDrawArrays and glColor4x stand in
// front of the library's.
#pragma once
#include <cstdint>
#include <vector>

namespace glrec {

struct Draw {
    unsigned mode = 0;         // GL_TRIANGLE_STRIP, GL_LINES...
    int count = 0;
    int32_t vertex[8] = {};    // first four two-component vertices (16.16)
    int32_t coord0[8] = {};    // texture coordinates of unit 0
    int32_t coord1[8] = {};    // texture coordinates of unit 1
    int32_t color[4] = {};     // the last glColor4x before the draw
    bool blend = false;
    bool alphaTest = false;    // fragments dropped by the alpha test (GL_GREATER 0)
    int src = 0, dst = 0;      // blend function
    int activeUnit = 0;        // GL_TEXTURE0 or GL_TEXTURE1
    unsigned texture0 = 0;     // texture bound on unit 0
    unsigned texture1 = 0;     // texture bound on unit 1
    bool texturing0 = false;   // GL_TEXTURE_2D on unit 0
    bool texturing1 = false;   // GL_TEXTURE_2D on unit 1
};

// Starts a new recording. Unless hold is true, the 2D library draws everything as it is asked
// to while recording (it does not hold draws till the frame is shown nor leave out those that
// are as the frame before), so a recording holds every draw a frame makes.
void Start(bool hold = false);
// Ends the recording and hands it over.
std::vector<Draw> Stop();

// Records until it goes out of scope.
class Recording {
public:
    explicit Recording(bool hold = false) : hold_(hold) { Start(hold); }
    ~Recording() { Stop(); }
    std::vector<Draw> Take() {
        std::vector<Draw> d = Stop();
        Start(hold_);
        return d;
    }

private:
    bool hold_;
};

}  // namespace glrec
