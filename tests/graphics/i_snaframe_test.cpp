// Frames, animations, costumes and palettes: entry parsing bounded by the entry, frame layers
// with their mirror, rotation, scale, alpha and blend bits, animation steps, costume lookup,
// palette swaps and the map's palettes and palette groups.
#include <functional>
#include <string>
#include <vector>

#include "engine/i_file.h"
#include "engine/i_mem.h"
#include "graphics/i_palette.h"
#include "platform/RZ_fs.h"
#include "sprite_fixture.h"

namespace i_snaframe_test {

using namespace sprtest;
using grptest::rgb;

namespace {

// A 16-colour sprite 7 x 5 with origin (2, 3), index 0 keyed out, every other index its own colour.
std::vector<uint16_t> colors16() {
    // Index 0 gets a fixed colour that the sprite keys out. Indices 1 to 15 each get a different
    // colour; for example, i = 1 gives rgb(16, 243, 40). Any change of palette therefore shows in
    // the screen comparisons.
    std::vector<uint16_t> c(16);
    c[0] = 0x2484;
    for (int i = 1; i < 16; ++i) c[i] = rgb(i * 16, 255 - i * 12, (i * 40) & 255);
    return c;
}

std::vector<uint8_t> indices16() {
    // (i * 7 + i / 5) % 16 scatters the indices over the 35 pixels. Pixel 0 gets the keyed-out
    // index 0, pixel 6 gets (42 + 1) % 16 = 11, and pixel 11 gets (77 + 2) % 16 = 15. The
    // short-palette check below relies on index 15 being present.
    std::vector<uint8_t> v(35);
    for (int i = 0; i < 35; ++i) v[i] = static_cast<uint8_t>((i * 7 + i / 5) % 16);
    return v;
}

Bytes sprite16() { return sprite_own(7, 5, 2, 3, colors16(), indices16(), true); }

class Frames : public SpriteScreen {
protected:
    // The screen after one draw on a cleared screen.
    std::vector<uint16_t> after(const std::function<void()>& draw, uint16_t bg = 0) {
        // Filling first makes every capture start from the same screen, so two captures differ
        // only by what their draws put down. Callers compare whole screens with EXPECT_EQ.
        fill_all(bg);
        draw();
        return screen();
    }
    // A pack whose sprites are 0: the 16-colour sprite, 1: a 2 x 2 sprite of one colour,
    // 2: a shared-palette 3 x 1 sprite; then the given costumes, frames, animations, palettes.
    void install_with(const std::vector<Bytes>& costumes, const std::vector<Bytes>& frames,
                      const std::vector<Bytes>& animations, const std::vector<Bytes>& palettes) {
        // Sprites take ids 0 to 2. Costumes, frames, animations and palettes follow in that order,
        // so with no costumes the first frame is id 3; the tests below count their ids from this.
        Pack p;
        p.sprites = {{sprite16()}, {sprite_own(2, 2, 0, 0, {rgb(255, 255, 255)}, {0, 0, 0, 0})},
                     {sprite_shared(3, 1, 0, 0, 4, {1, 2, 3})}};
        for (const Bytes& b : costumes) p.costumes.push_back({b});
        for (const Bytes& b : frames) p.frames.push_back({b});
        for (const Bytes& b : animations) p.animations.push_back({b});
        for (const Bytes& b : palettes) p.palettes.push_back({b});
        // The pack is installed as pack 0, which every SNASYS call in these tests names.
        install({build_pack(p)});
    }
};

TEST_F(Frames, FrameEntriesAreReadWithinTheirLength) {
    Layer a;
    a.flags = 0xC1;
    a.rotation = 27;
    a.alpha = 40;
    a.sprite = 0x0305;
    a.x = -300;
    a.y = 7;
    a.effects = 0xE5;
    // Layer 1 is fully set. Its rotation byte 27 must come back as the angle 270, so the entry
    // stores tens of degrees.
    const Bytes e = frame_entry({Layer{}, a});
    SNAFRAME f;
    ASSERT_EQ(SNAFRAME_Create(&f, e.data(), static_cast<uint32_t>(e.size())), 1);
    EXPECT_EQ(f.nCount, 2);
    const FRAMELAYER* l = SNAFRAME_GetLayer(&f, 1);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->nFlag, 0xC1);
    EXPECT_EQ(l->nAngle, 270);
    EXPECT_EQ(l->nAlpha, 40);
    EXPECT_EQ(l->nSpriteID, 0x0305);
    EXPECT_EQ(l->nX, -300);
    EXPECT_EQ(l->nY, 7);
    EXPECT_EQ(l->nEffect, 0xE5);
    // Layer indices are checked on both sides: 2 is one past the last layer and -1 is negative,
    // and both give null.
    EXPECT_EQ(SNAFRAME_GetLayer(&f, 2), nullptr);
    EXPECT_EQ(SNAFRAME_GetLayer(&f, -1), nullptr);
    // Destroy leaves the frame with count 0 and no layer array, so the same SNAFRAME can be
    // created again below.
    SNAFRAME_Destroy(&f);
    EXPECT_EQ(f.nCount, 0);
    EXPECT_EQ(f.pLayer, nullptr);

    // Pool use is measured after the first frame was destroyed, so the closing check shows that
    // each refused entry below gave back whatever it allocated.
    const uint32_t used = MEM_GetUsedPoolSize();
    // Each cut length ends the buffer before both layers' bytes are there, down to 0 bytes. Create
    // must return 0 and leave nCount at 0 rather than keep a partly read frame.
    for (uint32_t cut : {0u, 1u, 11u, 20u}) {
        EXPECT_EQ(SNAFRAME_Create(&f, e.data(), cut), 0) << cut;
        EXPECT_EQ(f.nCount, 0);
    }
    const Bytes empty = frame_entry({});
    // A frame of no layers needs only its first byte and is accepted with count 0.
    EXPECT_EQ(SNAFRAME_Create(&f, empty.data(), 1), 1);
    EXPECT_EQ(f.nCount, 0);
    EXPECT_EQ(MEM_GetUsedPoolSize(), used);

    // Animations and costumes likewise.
    const Bytes anim = animation_entry({Step{0x40, 513, -2, 3}, Step{0, 7, 0, 0}});
    SNAANI an;
    // Steps are read as flag, frame id, x, y. Frame id 513 does not fit in a byte, so this checks
    // that the frame id is read whole.
    ASSERT_EQ(SNAANI_Create(&an, anim.data(), static_cast<uint32_t>(anim.size())), 1);
    EXPECT_EQ(an.nCount, 2);
    EXPECT_EQ(SNAANI_GetAniFrame(&an, 0)->nFlag, 0x40);
    EXPECT_EQ(SNAANI_GetAniFrame(&an, 0)->nFrameID, 513);
    EXPECT_EQ(SNAANI_GetAniFrame(&an, 0)->nX, -2);
    EXPECT_EQ(SNAANI_GetAniFrame(&an, 1)->nFrameID, 7);
    EXPECT_EQ(SNAANI_GetAniFrame(&an, 2), nullptr);
    EXPECT_EQ(SNAANI_GetAniFrame(&an, -1), nullptr);
    // A null animation is tolerated and gives null, like indices outside 0 to nCount - 1.
    EXPECT_EQ(SNAANI_GetAniFrame(nullptr, 0), nullptr);
    SNAANI_Destroy(&an);
    // After Destroy the animation has no steps, so even step 0 gives null.
    EXPECT_EQ(SNAANI_GetAniFrame(&an, 0), nullptr);
    // An entry just one byte short of its full length is already refused.
    EXPECT_EQ(SNAANI_Create(&an, anim.data(), static_cast<uint32_t>(anim.size() - 1)), 0);

    const Bytes cos = costume_entry({{4, 5, 6}, {}, {9}});
    COSTUME c;
    // The middle part is empty. This checks that a part of zero sprites is kept as a part with no
    // array rather than ending the list.
    ASSERT_EQ(COSTUME_Create(&c, cos.data(), static_cast<uint32_t>(cos.size())), 1);
    EXPECT_EQ(c.nCount, 3);
    EXPECT_EQ(COSTUMEPARTS_GetSpriteID(COSTUME_GetParts(&c, 0), 2), 6);
    EXPECT_EQ(COSTUME_GetParts(&c, 1)->nCount, 0);
    EXPECT_EQ(COSTUME_GetParts(&c, 1)->pSpriteID, nullptr);
    EXPECT_EQ(COSTUMEPARTS_GetSpriteID(COSTUME_GetParts(&c, 2), 0), 9);
    EXPECT_EQ(COSTUME_GetParts(&c, 3), nullptr);
    // An index past the three sprites of part 0 gives -1 rather than null, since the result is a
    // sprite id.
    EXPECT_EQ(COSTUMEPARTS_GetSpriteID(COSTUME_GetParts(&c, 0), 3), -1);
    COSTUME_Destroy(&c);
    EXPECT_EQ(c.nCount, 0);
    // Every prefix of the entry, from 0 bytes up to one byte short, must be refused. Together with
    // the pool check below, this covers failures partway through the parts.
    for (uint32_t cut = 0; cut < cos.size(); ++cut) {
        EXPECT_EQ(COSTUME_Create(&c, cos.data(), cut), 0) << cut;
    }
    EXPECT_EQ(MEM_GetUsedPoolSize(), used);
}

TEST_F(Frames, LayerFlagsChooseTheBlitter) {
    SPRITE* s = make(sprite16());
    const int x = 100, y = 80;
    struct Case {
        uint8_t flags, rotation;
        std::function<void()> direct;
    };
    // Flags 0x40, 0x80 and 0xC0 must choose flip modes 1, 2 and 3. A non-zero rotation must choose
    // the rotating blitter, and both together the flip-rotate blitter.
    const Case cases[] = {
        {0x00, 0, [&] { SPR_Draw(s, x + 5, y - 4); }},
        {0x40, 0, [&] { SPR_DrawFlip(s, x + 5, y - 4, 1); }},
        {0x80, 0, [&] { SPR_DrawFlip(s, x + 5, y - 4, 2); }},
        {0xC0, 0, [&] { SPR_DrawFlip(s, x + 5, y - 4, 3); }},
        {0x00, 9, [&] { SPR_DrawRotate(s, x + 5, y - 4, 90); }},
        {0x00, 4, [&] { SPR_DrawRotate(s, x + 5, y - 4, 40); }},
        {0x40, 18, [&] { SPR_DrawFlipRotate(s, x + 5, y - 4, 1, 180); }},
        {0xC0, 27, [&] { SPR_DrawFlipRotate(s, x + 5, y - 4, 3, 270); }},
    };
    for (const Case& c : cases) {
        // The fields are flag, angle (rotation times 10), alpha 100, sprite 0, offset (5, -4) and
        // effects 0x1F. FRAMELAYER_Draw must match the plain blitters even with these effect bits
        // set, so this path reads only flip, rotation and offset.
        FRAMELAYER l{c.flags, static_cast<uint16_t>(c.rotation * 10), 100, 0, 5, -4, 0x1F};
        const std::vector<uint16_t> want = after(c.direct);
        EXPECT_EQ(after([&] { FRAMELAYER_Draw(&l, s, x, y); }), want) << int(c.flags) << " " << int(c.rotation);
        // This guards against two empty screens comparing equal: the layer must have drawn
        // something.
        EXPECT_NE(count(0), width() * height());
    }
    // Null layers and null sprites draw nothing, through both entry points.
    FRAMELAYER l{};
    EXPECT_EQ(after([&] {
                  FRAMELAYER_Draw(nullptr, s, x, y);
                  FRAMELAYER_Draw(&l, nullptr, x, y);
                  FRAMELAYER_DrawEx(nullptr, s, x, y, 1);
                  FRAMELAYER_DrawEx(&l, nullptr, x, y, 0);
              }),
              after([] {}));
}

TEST_F(Frames, LayersDrawnWholeWithMirrorAndScale) {
    SPRITE* s = make(sprite16());
    const int x = 100, y = 80;
    struct Case {
        const char* what;
        uint8_t flags, rotation, effects;
        int mirror;
        std::function<void()> direct;
    };
    // In FRAMELAYER_DrawEx the effect byte's low bits are a scale in tens of percent: 0x05 is 50,
    // 0x0A is 100 and draws plainly, 0x0F is 150, and 0x14 is 200.
    const Case cases[] = {
        {"plain", 0x00, 0, 0x00, 0, [&] { SPR_Draw(s, x + 5, y - 4); }},
        {"scale 100 is plain", 0x00, 0, 0x0A, 0, [&] { SPR_Draw(s, x + 5, y - 4); }},
        {"scale 50", 0x00, 0, 0x05, 0, [&] { SPR_DrawEx(s, x + 5, y - 4, 0, 0, 50); }},
        {"mirrored", 0x00, 0, 0x00, 1, [&] { SPR_DrawFlip(s, x - 5, y - 4, 1); }},
        {"mirror flag and mirrored", 0x40, 0, 0x00, 1, [&] { SPR_Draw(s, x - 5, y - 4); }},
        {"90 degrees", 0x00, 9, 0x00, 0, [&] { SPR_DrawRotate(s, x + 5, y - 4, 90); }},
        {"90 mirrored is 270", 0x00, 9, 0x00, 1, [&] { SPR_DrawFlipRotate(s, x - 5, y - 4, 1, 270); }},
        {"scaled mirrored turned", 0x00, 3, 0x0F, 1, [&] { SPR_DrawEx(s, x - 5, y - 4, 1, 330, 150); }},
        {"upside down", 0x80, 0, 0x00, 0, [&] { SPR_DrawFlip(s, x + 5, y - 4, 2); }},
        {"upside down mirrored", 0x80, 0, 0x00, 1, [&] { SPR_DrawFlip(s, x - 5, y - 4, 3); }},
        {"both flags mirrored", 0xC0, 9, 0x00, 1, [&] { SPR_DrawFlipRotate(s, x - 5, y - 4, 2, 270); }},
        {"upside down scaled", 0xC0, 0, 0x14, 0, [&] { SPR_DrawEx(s, x + 5, y - 4, 3, 0, 200); }},
    };
    for (const Case& c : cases) {
        // Mirroring negates the x offset (x - 5), toggles the horizontal flip and turns the angle
        // to 360 minus it. So rotation 3 (30 degrees) mirrored draws at 330, and flag 0x40
        // mirrored cancels to no flip.
        FRAMELAYER l{c.flags, static_cast<uint16_t>(c.rotation * 10), 100, 0, 5, -4, c.effects};
        const std::vector<uint16_t> want = after(c.direct);
        EXPECT_EQ(after([&] { FRAMELAYER_DrawEx(&l, s, x, y, c.mirror); }), want) << c.what;
    }
}

TEST_F(Frames, FramesPushTheirLayersFiltersAndPopThemAll) {
    Layer base;  // the white 2 x 2 sprite under everything
    base.sprite = 1;
    base.x = 10;
    base.y = 10;
    Layer fx = base;
    fx.sprite = 0;
    // With effect bits 0xE0 and alpha 50, fx must push filters 5, 1 and 12 and one alpha, four
    // stack entries in all.
    fx.effects = 0xE0;
    fx.alpha = 50;
    Layer opaque255 = fx;
    opaque255.effects = 0;
    opaque255.alpha = 255;
    Layer invisible = fx;
    invisible.effects = 0;
    invisible.alpha = 0;
    Layer costume = fx;
    costume.flags = 1;
    costume.effects = 0;
    costume.alpha = 100;
    Layer missing = fx;
    missing.sprite = 40;  // not a sprite of the pack
    // Frame ids start at 3, after the three sprites: 3 is base under fx, 4 is opaque255, 5 is
    // invisible, 6 is costume and 7 is missing.
    install_with({}, {frame_entry({base, fx}), frame_entry({opaque255}), frame_entry({invisible}), frame_entry({costume}),
                      frame_entry({missing})},
                 {}, {});
    SPRITE* s = SNASYS_GetSprite(0, 0);
    ASSERT_NE(s, nullptr);
    SPRITE* white = SNASYS_GetSprite(0, 1);
    const uint16_t bg = rgb(88, 56, 200);  // green even in 6 bits: the blend table keeps 5

    // Screen, multiply, hard light and alpha 50 over the white sprite, popped afterwards.
    std::vector<uint16_t> want = after(
        [&] {
            // The frame is drawn at (10, 0) and its layers sit at (10, 10), so the direct draws go
            // to (20, 10). The four pushes are undone by one RemoveFilterEx(4).
            SPR_Draw(white, 20, 10);
            GRP_AddFilter(5);
            GRP_AddFilter(1);
            GRP_AddFilter(12);
            GRP_AddAlpha(50);
            SPR_Draw(s, 20, 10);
            GRP_RemoveFilterEx(4);
        },
        bg);
    EXPECT_EQ(after([&] { SNASYS_DrawFrame(0, 3, 10, 0, 0); }, bg), want);
    // The frame pops every filter it pushed.
    EXPECT_EQ(GRP_nFilterCount, 0);

    // With three filters already pushed by the caller, only one more fits; the stack is the
    // caller's again afterwards.
    GRP_AddFilter(16);
    GRP_AddFilter(16);
    GRP_AddFilter(16);
    SNASYS_DrawFrame(0, 3, 10, 0, 0);
    EXPECT_EQ(GRP_nFilterCount, 3);
    EXPECT_EQ(GRP_nFilterFailureCount, 0);
    // The test pops its own three filters, so the following draws start with an empty stack.
    GRP_RemoveFilterEx(3);

    // Alpha 255 is opaque; alpha 0 leaves the screen as it was.
    EXPECT_EQ(after([&] { SNASYS_DrawFrame(0, 4, 20, 10, 0); }, bg), after([&] { SPR_Draw(s, 30, 20); }, bg));
    EXPECT_EQ(after([&] { SNASYS_DrawFrame(0, 5, 20, 10, 0); }, bg), after([] {}, bg));
    // A costume layer draws nothing here, nor does a layer whose sprite cannot be had.
    EXPECT_EQ(after([&] { SNASYS_DrawFrame(0, 6, 20, 10, 0); }, bg), after([] {}, bg));
    EXPECT_EQ(after([&] { SNASYS_DrawFrame(0, 7, 20, 10, 0); }, bg), after([] {}, bg));
    // Neither the skipped layers nor the invisible one leave a filter behind.
    EXPECT_EQ(GRP_nFilterCount, 0);
    // Missing frames draw nothing.
    EXPECT_EQ(after([&] {
                  // Id 8 is past the last frame, id 0 is a sprite, and pack 3 was never installed.
                  SNASYS_DrawFrame(0, 8, 20, 10, 0);
                  SNASYS_DrawFrame(0, 0, 20, 10, 0);
                  SNASYS_DrawFrame(3, 3, 20, 10, 0);
              }, bg),
              after([] {}, bg));
}

TEST_F(Frames, AnimationStepsPlaceTheirFrames) {
    Layer l;
    l.sprite = 0;
    l.x = 3;
    l.y = 1;
    // Frame 3 holds one layer of sprite 0 at (3, 1). Animation 4 has two steps on frame 3,
    // animation 5 has no steps, and animation 6 has one step naming id 40, which is no frame.
    install_with({}, {frame_entry({l})},
                 {animation_entry({Step{0, 3, 0, 0}, Step{0x40, 3, 12, -5}}), animation_entry({}),
                  animation_entry({Step{0, 40, 0, 0}})},
                 {});
    SPRITE* s = SNASYS_GetSprite(0, 0);
    // GetFrameSize gives an animation's step count. It is 2 for animation 4, and 0 for the empty
    // animation, for ids outside the animations and for the frame id 3.
    EXPECT_EQ(SNASYS_GetFrameSize(0, 4), 2);
    EXPECT_EQ(SNASYS_GetFrameSize(0, 5), 0);
    EXPECT_EQ(SNASYS_GetFrameSize(0, -1), 0);
    EXPECT_EQ(SNASYS_GetFrameSize(0, 7), 0);
    EXPECT_EQ(SNASYS_GetFrameSize(0, 3), 0);  // a frame id, not an animation

    // Step 0 has no offset, so the sprite lands at (50 + 3, 50 + 1).
    EXPECT_EQ(after([&] { SNASYS_DrawAnimationEx(0, 4, 0, 50, 50, 0); }), after([&] { SPR_Draw(s, 53, 51); }));
    // Step flags are not read here; the step's offset is mirrored with the frame.
    EXPECT_EQ(after([&] { SNASYS_DrawAnimationEx(0, 4, 1, 50, 50, 0); }), after([&] { SPR_Draw(s, 65, 46); }));
    // Mirrored, both x offsets are negated, giving 50 - 12 - 3 = 35, and the sprite is flipped
    // horizontally; y is unchanged.
    EXPECT_EQ(after([&] { SNASYS_DrawAnimationEx(0, 4, 1, 50, 50, 1); }), after([&] { SPR_DrawFlip(s, 35, 46, 1); }));
    // A step past the end, an empty animation, a step naming no frame, a missing animation.
    EXPECT_EQ(after([&] {
                  // Step 2 is one past the last step and -1 is negative.
                  SNASYS_DrawAnimationEx(0, 4, 2, 50, 50, 0);
                  SNASYS_DrawAnimationEx(0, 4, -1, 50, 50, 0);
                  SNASYS_DrawAnimationEx(0, 5, 0, 50, 50, 0);
                  SNASYS_DrawAnimationEx(0, 6, 0, 50, 50, 0);
                  SNASYS_DrawAnimationEx(0, 9, 0, 50, 50, 0);
              }),
              after([] {}));
}

TEST_F(Frames, CostumeLookup) {
    // Costumes take ids 3 and 4, after the three sprites. Costume 3 has parts {0, 1} and {2};
    // costume 4 has no parts.
    install_with({costume_entry({{0, 1}, {2}}), costume_entry({})}, {}, {}, {});
    EXPECT_EQ(SNASYS_GetOffset(0, SNASYS_KIND_COSTUME), 3);
    // After the pack come the costume id, the part, and the index within the part; part 0, index 1
    // is sprite 1.
    EXPECT_EQ(SNASYS_GetSpriteIDFromCostume(0, 3, 0, 1), 1);
    EXPECT_EQ(SNASYS_GetSpriteIDFromCostume(0, 3, 1, 0), 2);
    EXPECT_EQ(SNASYS_GetSpriteIDFromCostume(0, 3, 2, 0), -1);   // part index = part count
    EXPECT_EQ(SNASYS_GetSpriteIDFromCostume(0, 3, 1, 1), -1);   // index past the part
    EXPECT_EQ(SNASYS_GetSpriteIDFromCostume(0, 3, -1, 0), -1);
    EXPECT_EQ(SNASYS_GetSpriteIDFromCostume(0, 4, 0, 0), -1);   // no parts
    EXPECT_EQ(SNASYS_GetSpriteIDFromCostume(0, 5, 0, 0), -1);   // no such costume
    EXPECT_EQ(SNASYS_GetSpriteIDFromCostume(0, 0, 0, 0), -1);   // a sprite id
    // The character renderer's way: costume base + costume number, then the sprite.
    const int id = SNASYS_GetSpriteIDFromCostume(0, SNASYS_GetOffset(0, 1) + 0, 1, 0);
    EXPECT_EQ(SNASYS_GetSprite(0, id)->nWidth, 3);
}

TEST_F(Frames, PaletteEntriesAndPaletteSwaps) {
    std::vector<uint16_t> c256(256);
    // Colour i is i * 257, so entry 255 checks the far end of the largest palette.
    for (int i = 0; i < 256; ++i) c256[i] = static_cast<uint16_t>(i * 257);
    Bytes zero = {0, 1, 2, 3, 4};
    Bytes short_pal = palette_entry({1, 2, 3});
    // Dropping the last byte leaves the entry one byte short of its full length.
    short_pal.pop_back();
    SNAPAL pal;
    SNAPAL_Initialize(&pal);
    const Bytes two = palette_entry({rgb(255, 0, 0), rgb(0, 255, 0)});
    // The palette must come back with nTransparent 0 and its colours as 16-bit values in entry
    // order.
    ASSERT_EQ(SNAPAL_Create(&pal, two.data(), static_cast<uint32_t>(two.size())), 1);
    EXPECT_EQ(pal.nCount, 2);
    EXPECT_EQ(pal.nTransparent, 0);
    EXPECT_EQ(reinterpret_cast<uint16_t*>(pal.pColor)[1], rgb(0, 255, 0));
    SNAPAL_Destroy(&pal);
    EXPECT_EQ(pal.pColor, nullptr);
    const Bytes all = palette_entry(c256);
    ASSERT_EQ(SNAPAL_Create(&pal, all.data(), static_cast<uint32_t>(all.size())), 1);
    EXPECT_EQ(pal.nCount, 256);
    EXPECT_EQ(reinterpret_cast<uint16_t*>(pal.pColor)[255], c256[255]);
    SNAPAL_Destroy(&pal);
    // Pool use is measured after both palettes were destroyed, so the three refusals below must
    // leave the pool exactly as they found it.
    const uint32_t used = MEM_GetUsedPoolSize();
    EXPECT_EQ(SNAPAL_Create(&pal, zero.data(), static_cast<uint32_t>(zero.size())), 0);
    EXPECT_EQ(SNAPAL_Create(&pal, short_pal.data(), static_cast<uint32_t>(short_pal.size())), 0);
    EXPECT_EQ(SNAPAL_Create(&pal, two.data(), 0), 0);
    EXPECT_EQ(MEM_GetUsedPoolSize(), used);
    // Initialize tolerates a null palette.
    SNAPAL_Initialize(nullptr);

    // Frames drawn in a palette: every layer's sprite takes its colours for the one draw.
    Layer a;
    a.sprite = 0;
    Layer costume;
    costume.flags = 1;
    std::vector<uint16_t> swap(16);
    for (int i = 0; i < 16; ++i) swap[i] = rgb(255 - i * 16, i * 16, 128);
    std::vector<uint16_t> small(9, rgb(1, 2, 3));
    // Frame 3 holds a costume layer, then a layer of sprite 0 at (0, 0). Animation 4 has one step
    // on frame 3 at (4, 4). The palettes are 5 (16 colours) and 6 (9 colours).
    install_with({}, {frame_entry({costume, a})}, {animation_entry({Step{0, 3, 4, 4}})},
                 {palette_entry(swap), palette_entry(small)});
    SNAPAL* p16 = SNASYS_GetPalette(0, 5);
    SNAPAL* p9 = SNASYS_GetPalette(0, 6);
    ASSERT_NE(p16, nullptr);
    ASSERT_NE(p9, nullptr);
    SPRITE* s = SNASYS_GetSprite(0, 0);
    // This keeps the sprite's own palette pointer, to check that the frame draw puts it back.
    uint8_t* own = s->pPalette;
    const std::vector<uint16_t> want = after([&] {
        SPR_SetPalette(s, p16->pColor);
        SPR_Draw(s, 40, 40);
        SPR_ResetPalette(s);
    });
    EXPECT_EQ(after([&] { SNASYS_DrawFrameAsPalette(0, 3, 40, 40, 0, p16); }), want);
    // The swap lasts only for the draw: afterwards the sprite points at its own colours again.
    EXPECT_EQ(s->pPalette, own);
    // Drawn at (36, 36), the step's (4, 4) offset puts the frame where the direct frame draw did.
    EXPECT_EQ(after([&] { SNASYS_DrawAnimationAsPalette(0, 4, 0, 36, 36, 0, p16); }), want);
    // Without a palette: the sprite's own colours.
    EXPECT_EQ(after([&] { SNASYS_DrawFrameAsPalette(0, 3, 40, 40, 0, nullptr); }), after([&] { SPR_Draw(s, 40, 40); }));
    // A palette of 9 colours is short for a sprite using index 15: nothing is drawn.
    EXPECT_EQ(after([&] { SNASYS_DrawFrameAsPalette(0, 3, 40, 40, 0, p9); }), after([] {}));
    // The refused palette leaves the sprite's colour count as it was.
    EXPECT_EQ(s->nColorCount, 16);
    EXPECT_EQ(after([&] {
                  // Frame 9 does not exist, and animation 4 has no step 1.
                  SNASYS_DrawFrameAsPalette(0, 9, 40, 40, 0, p16);
                  SNASYS_DrawAnimationAsPalette(0, 4, 1, 40, 40, 0, p16);
              }),
              after([] {}));
}

TEST_F(Frames, MapPalettesAndPaletteGroupsFromAnOpenPack) {
    // A tile pack: two shared-palette tiles and one with its own palette, a palette group
    // listing the shared ones, and two palettes.
    Pack p;
    // Tile 0 uses indices 0 and 3 and tile 1 uses indices 0 and 2; tile 2 has one colour of its
    // own. Only tile 0 is built with the last argument true, so the check at (0, 1) rests on the
    // palette's own transparent index.
    p.sprites = {{sprite_shared(2, 1, 0, 0, 4, {0, 3}, true)},
                 {sprite_shared(2, 1, 0, 0, 4, {0, 2})},
                 {sprite_own(1, 1, 0, 0, {rgb(9, 9, 9)}, {0})}};
    // Group ids follow the three sprites. Group 3 lists tiles 0 and 1, group 4 has a count of 0,
    // and group 5 claims three ids but holds one. The palettes are then 6 and 7, and the first is
    // stored compressed.
    p.groups = {{palette_group_entry({0, 1})}, {Bytes{0, 0}}, {Bytes{3, 0, 1, 0}}};
    p.palettes = {{palette_entry({rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(255, 255, 0)}), true},
                  {palette_entry({rgb(1, 1, 1), rgb(2, 2, 2)})}};
    write_doc("i_tile.dat", build_pack(p));
    const intptr_t f = FILE_Open("i_tile.dat", RZ_FS_READ, 1);
    ASSERT_GT(f, 0);
    // Pool use is measured before anything is read from the file, so the closing check covers the
    // group, the palette and the three tiles.
    const uint32_t used = MEM_GetUsedPoolSize();

    PALETTEGROUP group{};
    ASSERT_EQ(PALETTEGROUP_Load(&group, f, 3), 1);
    EXPECT_EQ(group.nCount, 2);
    // IsInclude checks membership by sprite id: 1 is listed, 2 is not, and a null group gives 0.
    EXPECT_EQ(PALETTEGROUP_IsInclude(&group, 1), 1);
    EXPECT_EQ(PALETTEGROUP_IsInclude(&group, 2), 0);
    EXPECT_EQ(PALETTEGROUP_IsInclude(nullptr, 1), 0);
    PALETTEGROUP bad{};
    EXPECT_EQ(PALETTEGROUP_Load(&bad, f, 4), 0);  // count 0
    EXPECT_EQ(PALETTEGROUP_Load(&bad, f, 5), 0);  // 3 ids promised, 1 there
    EXPECT_EQ(PALETTEGROUP_Load(&bad, f, 9), 0);  // no such entry
    // The failed loads leave the group's id array unset.
    EXPECT_EQ(bad.pID, nullptr);

    PALETTE pal;
    PALETTE_Initialize(&pal);
    // Palette 6 is the compressed entry; Load must decode it and count its 4 colours.
    ASSERT_EQ(PALETTE_Load(&pal, f, 6), 1);
    EXPECT_EQ(pal.nCount, 4);
    // A null palette and id 8, past both palettes, both give 0.
    EXPECT_EQ(PALETTE_Load(nullptr, f, 6), 0);
    EXPECT_EQ(PALETTE_Load(&pal, f, 3 + 5), 0);

    // Tiles built entry by entry take the group's palette with its transparent index 0.
    SPRITE tiles[3];
    for (int i = 0; i < 3; ++i) {
        uint8_t* data = nullptr;
        uint32_t size = 0;
        // Each entry is read into memory the caller owns. The bytes are freed right after
        // SPR_Create, yet the tiles draw below, so the sprite keeps what it needs.
        ASSERT_EQ(SNASYS_LoadData(f, 0, i, &data, &size), 1);
        SPR_Initialize(&tiles[i]);
        ASSERT_EQ(SPR_Create(&tiles[i], data, size), 1);
        MEM_Free(data);
        // Only group members take the shared palette; tile 2 keeps its own colour.
        if (PALETTEGROUP_IsInclude(&group, i)) SPR_AssignPalette(&tiles[i], &pal);
    }
    // The file can be closed once every entry is read, because drawing uses only the built
    // sprites.
    FILE_Close(f);
    // No tile colour equals this fill, so a transparent pixel shows it unchanged.
    fill_all(0x0821);
    SPR_Draw(&tiles[0], 0, 0);
    SPR_Draw(&tiles[1], 0, 1);
    SPR_Draw(&tiles[2], 0, 2);
    EXPECT_EQ(px(0, 0), 0x0821);  // index 0 is transparent
    // Tile 0's index 3 is the palette's fourth colour, yellow.
    EXPECT_EQ(px(1, 0), rgb(255, 255, 0));
    EXPECT_EQ(px(0, 1), 0x0821);  // bit 7 clear, but the palette's index 0 is transparent
    // Tile 1's index 2 is the palette's third colour, blue.
    EXPECT_EQ(px(1, 1), rgb(0, 0, 255));
    EXPECT_EQ(px(0, 2), rgb(9, 9, 9));
    // The tiles, palette and group array are freed here because nothing else owns them, and the
    // pool must return to where it was.
    for (SPRITE& t : tiles) SPR_Destroy(&t);
    PALETTE_Destroy(&pal);
    EXPECT_EQ(pal.pColor, nullptr);
    EXPECT_EQ(pal.nCount, 0);
    MEM_Free(group.pID);
    EXPECT_EQ(MEM_GetUsedPoolSize(), used);
}

}  // namespace

}  // namespace i_snaframe_test
