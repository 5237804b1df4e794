// Generated sample art: an index canvas with simple shapes, figures drawn by code (people, monsters,
// weapons, effects) and the templates that turn a character or an effect into sprites, frames and
// animations.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bundle {

// A width x height picture of palette indices; index 0 is transparent.
class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height);
    int width() const { return w_; }
    int height() const { return h_; }
    const std::vector<std::uint8_t>& pixels() const { return px_; }
    std::uint8_t at(int x, int y) const;                 // 0 outside
    void set(int x, int y, std::uint8_t c);              // ignored outside
    void fill(std::uint8_t c);
    void rect(int x, int y, int w, int h, std::uint8_t c);
    void frame_rect(int x, int y, int w, int h, std::uint8_t c);  // the border of a rectangle
    void ellipse(int x, int y, int w, int h, std::uint8_t c);    // filled, inside the box
    void ring(int x, int y, int w, int h, int thickness, std::uint8_t c);
    // The part of a ring between two angles (degrees, clockwise from the +x axis).
    void arc(int x, int y, int w, int h, int thickness, int from_deg, int to_deg, std::uint8_t c);
    void line(int x0, int y0, int x1, int y1, std::uint8_t c);
    void polygon(const std::vector<int>& xy, std::uint8_t c);    // filled; x0, y0, x1, y1, ...
    // count dots of w x h at places drawn from seed inside the area (x, y, aw, ah).
    void speckle(std::uint8_t c, int count, std::uint32_t seed, int w, int h, int x, int y, int aw, int ah);
    // Every transparent pixel beside a drawn one (left, right, up, down) takes colour c.
    void outline(std::uint8_t c);

private:
    int w_ = 0, h_ = 0;
    std::vector<std::uint8_t> px_;
};

enum class Facing { Down = 0, Side = 1, Up = 2 };  // the side view faces right
inline constexpr Facing kFacings[3] = {Facing::Down, Facing::Side, Facing::Up};
const char* facing_name(Facing f);

// A colour role of a figure's palette: its name and default colour ("#rrggbb").
struct ColourRole {
    const char* name;
    const char* colour;
};

// What to draw: the figure, and the facing, pose or phase the template asks for.
struct FigureParams {
    std::string figure;      // see figure_names()
    Facing facing = Facing::Down;
    std::string pose = "stand0";
    int phase = 0;           // effects: phase of phases
    int phases = 1;
    int size = 24;           // effects: width and height of the picture
    std::string style;       // weapon kind, helmet style, glyph, hat
    bool robe = false;       // people: a long robe instead of trousers
    bool shield = false;     // people: a shield on the off arm
    std::string hat;         // people: "", "cap", "pointed", "hood"
};

struct FigureImage {
    Canvas canvas;
    int origin_x = 0;
    int origin_y = 0;
};

// The figures code can draw.
const std::vector<std::string>& figure_names();
// The palette roles of a figure, index 1 upward (index 0 is transparent); empty for an unknown figure.
const std::vector<ColourRole>& figure_roles(const std::string& figure);
// Draws a figure with its roles' indices; throws BundleError for an unknown figure, pose or style.
FigureImage draw_figure(const FigureParams& params);

// A template's output, by name; the source layer gives ids and encodes them.
struct ArtSprite {
    std::string name;
    FigureParams params;
};
struct ArtLayer {
    std::string sprite;      // sprite name; empty for a costume layer
    int costume = -1;        // costume layer: costume number, and index within the chosen part
    int costume_index = 0;
    int x = 0, y = 0;
    int rotation = 0;        // tens of degrees
    bool mirror_x = false, mirror_y = false;
    int alpha = 100;
    int scale = 0;           // tens of percent; 0 unscaled
    std::uint8_t filters = 0;  // screen, multiply, hard-light bits of the effects byte
};
struct ArtFrame {
    std::string name;
    std::vector<ArtLayer> layers;
};
struct ArtStep {
    std::string frame;
    int x = 0, y = 0;
    std::uint8_t flags = 0;
};
struct ArtAnimation {
    std::string name;
    std::vector<ArtStep> steps;
};
struct ArtSet {
    std::vector<ArtSprite> sprites;
    std::vector<ArtFrame> frames;
    std::vector<ArtAnimation> animations;
};

// A walking, fighting figure: one animation per action and facing, in the order down, side, up, so
// an action's animations are three consecutive ids; "lie" (fallen) gives one, facing down.
struct CharacterPlan {
    std::string name;
    std::string figure;                 // "humanoid", "slime", "beast"
    std::vector<std::string> actions;   // "stand", "walk", "attack", "lie"
    std::string weapon;                 // humanoid: "sword", "daggers", "bow", "staff", "spear", or none
    bool robe = false, shield = false;
    std::string hat;
    int headgear_costume = -1;          // humanoid: costume number of a head layer, -1 for none
};
// The actions a character can have.
const std::vector<std::string>& character_actions();
// Sprites "<name>.<pose>.<facing>", frames "<name>.<action>.<facing>.<i>", animations "<name>.<action>.<facing>".
ArtSet expand_character(const CharacterPlan& c);

// A short effect: phases drawn by a figure, each held for some steps, optionally repeated; with
// three facings the frames turn the picture (down 90, side 0, up 270 degrees) and the effect gives
// three consecutive animations.
struct EffectPlan {
    std::string name;
    std::string figure;      // "burst", "ring", "sparkle", "slash", "column", "glyph", "arrow"
    std::string style;
    int size = 24;
    int phases = 4;
    int hold = 1;            // steps per phase
    int cycles = 1;          // the phase sequence repeated
    int facings = 1;         // 1 or 3
    std::vector<int> bob;    // y offsets of the steps, repeated over the animation
    int fade = 100;          // alpha of the last phase in percent
    std::uint8_t filters = 0;
};
// Sprites "<name>.<phase>", frames "<name>.<phase>" (or "<name>.<facing>.<phase>"), animations
// "<name>" (or "<name>.<facing>").
ArtSet expand_effect(const EffectPlan& e);

}  // namespace bundle
