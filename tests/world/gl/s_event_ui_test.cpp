// The event layer drawn over the sample bundle: the dialogue box laid out for the main player,
// for another speaker with a portrait and for one without; a message box hiding the dialogue but
// not the tint, fill and overlays; the narration at its alpha; portrait overlays standing on the
// bottom corners; tint and fill on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_mem.h"
#include "frontend/statemainmenu_saveslot.h"
#include "graphics/i_graphic.h"
#include "graphics/sgl/SGL.h"
#include "graphics/w_ImageSystem.h"
#include "support/ui_fixture.h"
#include "touch/w_Portrait.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_event.h"
#include "world/s_player.h"

namespace {

using glrec::Draw;
using uitest::Quad;

constexpr int W = 480, H = 320;

using uitest::Same;

// The box a piece of a piece image covers when drawn at (x, y) with anchor 0, mirrored or not.
Quad PieceBox(const GRPIIMAGE& image, int piece, int x, int y, bool mirrored = false) {
    const uint8_t* p = GRPI_GetPieceInfo(&image, piece);
    EXPECT_NE(p, nullptr) << piece;
    if (p == nullptr) return {};
    const int w = MEM_ReadUint16(p + 4), h = MEM_ReadUint16(p + 6);
    const int ox = MEM_ReadInt16(p + 8), oy = MEM_ReadInt16(p + 10);
    const int left = mirrored ? x + 1 - ox - w : x + ox;
    return {static_cast<double>(left), static_cast<double>(y + oy), static_cast<double>(w), static_cast<double>(h)};
}

// Draws made with a texture.
std::vector<Draw> WithTexture(const std::vector<Draw>& draws, const SGL_Texture* texture) {
    std::vector<Draw> out;
    if (texture == nullptr) return out;
    for (const Draw& d : draws)
        if (d.texturing0 && d.texture0 == texture->GetName()) out.push_back(d);
    return out;
}

bool Drew(const std::vector<Draw>& draws, const Quad& box) {
    return std::any_of(draws.begin(), draws.end(), [&](const Draw& d) { return Same(uitest::QuadOf(d), box); });
}

// The left edge of the leftmost draw whose top is at y, or -1.
double LeftAt(const std::vector<Draw>& draws, double y) {
    double left = -1;
    for (const Draw& d : draws) {
        const Quad q = uitest::QuadOf(d);
        if (q.y == y && (left < 0 || q.x < left)) left = q.x;
    }
    return left;
}

// Whether a draw shows its texture right to left: its leftmost vertex has the larger u.
bool Mirrored(const Draw& d) {
    int lo = 0, hi = 0;
    for (int i = 1; i < 4; ++i) {
        if (d.vertex[2 * i] < d.vertex[2 * lo]) lo = i;
        if (d.vertex[2 * i] > d.vertex[2 * hi]) hi = i;
    }
    return d.coord0[2 * lo] > d.coord0[2 * hi];
}

class EventLayer : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_EQ(GRPI_LoadImage(&gImgUI3, "UI3.png"), 1);
        CHARSYSTEM_pPool = nullptr;
        CHARSYSTEM_Create();
        ASSERT_NE(CHARSYSTEM_pPool, nullptr);
        EventObjectSystem_Clear();
        Idle();
    }
    void TearDown() override {
        Idle();
        EventObjectSystem_Clear();
        Portrait_Unload();
        GRPI_UnloadImage(&gImgUI3);
        PLAYER_pMainPlayer = nullptr;
        CHARSYSTEM_pPool = nullptr;
        POPUPMSG_bOn = 0;
        UiTest::TearDown();
    }
    static void Idle() {
        TEXTCTRL2_Initialize(&EVTSYSTEM_TextCtrl);
        EVTSYSTEM_pText = nullptr;
        EVTSYSTEM_pTeller = nullptr;
        EVTSYSTEM_nDisplayColor = -1;
        EVTSYSTEM_nDisplayAlpha = 0;
        EVTSYSTEM_nFillTrans = 100;
        EVTSYSTEM_nSaveParam[0] = EVTSYSTEM_nSaveParam[1] = 0;
    }
    static CHARACTER* Character(int kind, int id) {
        CHARACTER* c = CHARSYSTEM_Allocate();
        if (c != nullptr) {
            c->nKind = static_cast<int8_t>(kind);
            c->nDataID = static_cast<uint16_t>(id);
        }
        return c;
    }
    // A dialogue on screen as the dialogue command leaves it.
    static void Dialogue(CHARACTER* teller, bool portrait, const char* text) {
        EVTSYSTEM_pTeller = teller;
        EVTSYSTEM_pText = text;
        EVTSYSTEM_nSaveParam[0] = 0;
        EVTSYSTEM_nSaveParam[1] = 2;
        TEXTCTRL2_Initialize(&EVTSYSTEM_TextCtrl);
        TEXTCTRL2_Set(&EVTSYSTEM_TextCtrl, text, portrait ? W - 199 : W - 50, (GRPX_GetFontHeight(3) + 1) * 3 - 2, 1, 1,
                      0, GRP_procGetPixelFromRGB(58, 13, 31), 3);
    }
    // A portrait overlay as the portrait command adds it, at a frame of its duration.
    static void PortraitOverlay(int row, bool left, uint16_t frame, uint16_t duration) {
        auto* info = static_cast<PortraitInfo*>(MEM_Malloc(sizeof(PortraitInfo)));
        ASSERT_NE(info, nullptr);
        *info = PortraitInfo{static_cast<uint32_t>(row), static_cast<uint8_t>(left ? 1 : 0)};
        EventObject o{EVENTOBJECT_LAYER_PORTRAIT, frame, duration, info, PortraitInfo_Process, PortraitInfo_Destroy};
        ASSERT_EQ(EventObjectSystem_Add(&o), 1);
    }
};

TEST_F(EventLayer, TheDialogueIsLaidOutForItsSpeaker) {
    CHARACTER* hero = Character(CHAR_KIND_HERO, 0);
    CHARACTER* elder = Character(CHAR_KIND_NPC, 1);
    CHARACTER* hunter = Character(CHAR_KIND_NPC, 4);
    ASSERT_NE(hunter, nullptr);
    PLAYER_pMainPlayer = hero;
    ASSERT_EQ(CHARSYSTEM_FindPortrait(CHAR_KIND_HERO, 0), 0);
    ASSERT_EQ(CHARSYSTEM_FindPortrait(CHAR_KIND_NPC, 1), 6);
    ASSERT_EQ(CHARSYSTEM_FindPortrait(CHAR_KIND_NPC, 4), -1);
    const struct {
        const char* who;
        CHARACTER* teller;
        int textX;
        int portraitX;     // -1: no portrait
        bool mirrored;
        int ornament, ornamentX;  // -1: none
    } cases[] = {
        {"the main player", hero, 190, 0, false, 21, 86},
        {"another speaker with a portrait", elder, 11, W - 1, true, 20, 155},
        {"a speaker without a portrait", hunter, 30, -1, false, -1, 0},
        {"nobody", nullptr, 30, -1, false, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        Dialogue(c.teller, c.portraitX >= 0, "Welcome to the town.");
        const std::vector<Draw> d = Record([] { EVTSYSTEM_Draw(); });

        const std::vector<Draw> ui3 = WithTexture(d, gImgUI3.pTexture);
        EXPECT_TRUE(Drew(ui3, PieceBox(gImgUI3, 22, 0, H - 100)));
        EXPECT_EQ(ui3.size(), c.ornament < 0 ? 1u : 2u);
        if (c.ornament >= 0) {
            // A thin strip on the bottom edge, clear of the text's three lines.
            EXPECT_TRUE(Drew(ui3, PieceBox(gImgUI3, c.ornament, c.ornamentX, H - 8)));
        }

        const std::vector<Draw> portrait = WithTexture(d, gImgPortrait.pTexture);
        if (c.portraitX < 0) {
            EXPECT_TRUE(portrait.empty());
        } else {
            // The dialogue body stands on the bottom row, in the corner of its side.
            ASSERT_EQ(portrait.size(), 1u);
            const Quad body = uitest::QuadOf(portrait[0]);
            EXPECT_TRUE(Same(body, PieceBox(gImgPortrait, 0, c.portraitX, H - 1, c.mirrored)));
            EXPECT_EQ(body.y + body.h, H);
            EXPECT_EQ(body.x, c.mirrored ? W - body.w : 0);
        }

        // The separator of image unit 6 and the text column.
        const IMGLOC* line = IMGSYS_GetLoc(6, 64);
        ASSERT_NE(line, nullptr);
        const Quad separator{static_cast<double>(c.textX - 3 + line->ox), static_cast<double>(H - 71 + line->oy),
                             static_cast<double>(line->w), static_cast<double>(line->h)};
        EXPECT_TRUE(Drew(WithTexture(d, IMGSYS_GetGroup(6)), separator));
        EXPECT_EQ(LeftAt(d, H - 58), c.textX);
        EXPECT_EQ(LeftAt(d, H - 92), c.teller != nullptr ? c.textX : -1);  // the name
    }
}

// The speaker's expression is drawn over the dialogue body; expressions without a piece draw the
// body alone. A portrait file is loaded once and replaced when another speaker's is needed.
TEST_F(EventLayer, TheSpeakersExpressionStandsOnItsBodyAndItsFileIsLoadedOnce) {
    CHARACTER* hero = Character(CHAR_KIND_HERO, 0);
    CHARACTER* elder = Character(CHAR_KIND_NPC, 1);
    PLAYER_pMainPlayer = hero;
    const struct {
        int expression;
        int piece;  // drawn over the body; -1 none
    } cases[] = {{0, -1}, {1, 2}, {2, 3}, {3, 4}, {4, -1}, {-1, -1}, {200, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        Dialogue(hero, true, "Yes.");
        EVTSYSTEM_nSaveParam[0] = c.expression;
        const std::vector<Draw> all = Record([] { EVTSYSTEM_Draw(); });
        const std::vector<Draw> d = WithTexture(all, gImgPortrait.pTexture);
        EXPECT_EQ(Portrait_nLoadedFileID, 0);
        ASSERT_EQ(d.size(), c.piece < 0 ? 1u : 2u);
        EXPECT_TRUE(Same(uitest::QuadOf(d[0]), PieceBox(gImgPortrait, 0, 0, H - 1)));
        if (c.piece >= 0) {
            EXPECT_TRUE(Same(uitest::QuadOf(d[1]), PieceBox(gImgPortrait, c.piece, 0, H - 1)));
        }
    }
    const SGL_Texture* heroFile = gImgPortrait.pTexture;
    Record([] { EVTSYSTEM_Draw(); });
    EXPECT_EQ(gImgPortrait.pTexture, heroFile);
    Dialogue(elder, true, "Go.");
    Record([] { EVTSYSTEM_Draw(); });
    EXPECT_EQ(Portrait_nLoadedFileID, 6);
    EXPECT_EQ(gImgPortrait.nCount, 6u);
}

// A message box hides the dialogue and the narration only: the tint, the fill and the overlays
// stay.
TEST_F(EventLayer, AMessageBoxHidesTheTextOnly) {
    CHARACTER* elder = Character(CHAR_KIND_NPC, 1);
    EVTSYSTEM_nDisplayColor = static_cast<int32_t>(GRP_procGetPixelFromRGB(255, 0, 0));
    EVTSYSTEM_nDisplayAlpha = 30;
    EVTSYSTEM_nFillColor = GRP_procGetPixelFromRGB(0, 0, 255);
    EVTSYSTEM_nFillTrans = 60;
    PortraitOverlay(6, true, 12, 40);
    for (int kind : {2, 45}) {
        SCOPED_TRACE(kind);
        Dialogue(elder, true, "The bridge is out.");
        EVTSYSTEM_nSaveParam[0] = 100;
        EVTSYSTEM_nSaveParam[1] = kind;
        for (uint8_t box : {1, 0}) {
            POPUPMSG_bOn = box;
            const std::vector<Draw> d = Record([] { EVTSYSTEM_Draw(); });
            int shapes = 0;
            for (const Draw& s : d)
                if (!s.texturing0) ++shapes;
            EXPECT_EQ(shapes, 2);  // tint and fill
            EXPECT_EQ(WithTexture(d, gImgUI3.pTexture).empty(), box == 1 || kind == 45);
            EXPECT_EQ(LeftAt(d, kind == 2 ? H - 58 : H / 3) >= 0, box == 0);
            // The overlay's portrait, and for a dialogue open to the box also the speaker's.
            EXPECT_EQ(WithTexture(d, gImgPortrait.pTexture).size(), box == 0 && kind == 2 ? 2u : 1u);
        }
    }
}

TEST_F(EventLayer, TheNarrationIsCentredAtItsAlphaAndHiddenBelowOne) {
    EVTSYSTEM_pText = "Long ago, the valley slept.";
    TEXTCTRL2_Set(&EVTSYSTEM_TextCtrl, EVTSYSTEM_pText, 200, H, 4, 1, 0, COLOR_nValue[0], 3);
    EVTSYSTEM_nSaveParam[1] = 45;
    for (int alpha : {0, 50, 100}) {
        SCOPED_TRACE(alpha);
        EVTSYSTEM_nSaveParam[0] = alpha;
        const std::vector<Draw> d = Record([] { EVTSYSTEM_Draw(); });
        if (alpha == 0) {
            EXPECT_TRUE(d.empty());
            continue;
        }
        ASSERT_FALSE(d.empty());
        EXPECT_EQ(LeftAt(d, H / 3), (W - 200) / 2);
        EXPECT_NEAR(d[0].color[3], alpha * 65536 / 100, 700);
    }
}

// Overlays stand on the bottom corners: left ones unmirrored at x 0, right ones mirrored on the
// right edge; both fade with their frame.
TEST_F(EventLayer, PortraitOverlaysStandOnTheBottomCornersAndFade) {
    PortraitOverlay(6, true, 5, 30);    // alpha 50
    PortraitOverlay(0, false, 15, 30);  // alpha 100
    const std::vector<Draw> d = Record([] { EVTSYSTEM_Draw(); });
    ASSERT_EQ(d.size(), 2u);
    const Quad left = uitest::QuadOf(d[0]), right = uitest::QuadOf(d[1]);
    EXPECT_EQ(left.x, 0);
    EXPECT_EQ(left.y + left.h, H);
    EXPECT_EQ(right.x + right.w, W);
    EXPECT_EQ(right.y + right.h, H);
    EXPECT_FALSE(Mirrored(d[0]));
    EXPECT_TRUE(Mirrored(d[1]));
    EXPECT_NEAR(d[0].color[3], 65536 / 2, 700);
    EXPECT_NEAR(d[1].color[3], 65536, 700);
    EXPECT_EQ(EventObject_List[0].nFrame, 6);
    EXPECT_EQ(EventObject_List[1].nFrame, 16);
}

// On the screen: a red tint at 40 % over the ground, then an opaque black fill over all.
TEST_F(EventLayer, TintAndFillCoverTheScreen) {
    ClearScreen(0.8f, 0.8f, 0.8f);
    const std::array<int, 4> ground = Logical(240, 160);
    EVTSYSTEM_nDisplayColor = static_cast<int32_t>(GRP_procGetPixelFromRGB(255, 0, 0));
    EVTSYSTEM_nDisplayAlpha = 40;
    EVTSYSTEM_Draw();
    for (const auto& at : {std::pair{0, 0}, std::pair{240, 160}, std::pair{479, 319}})
        ExpectRgb(Logical(at.first, at.second), ground[0] * 60 / 100 + 255 * 40 / 100, ground[1] * 60 / 100,
                  ground[2] * 60 / 100);

    EVTSYSTEM_nDisplayColor = -1;
    EVTSYSTEM_nFillColor = GRP_procGetPixelFromRGB(0, 0, 0);
    EVTSYSTEM_nFillTrans = 0;
    EVTSYSTEM_Draw();
    ExpectRgb(Logical(100, 100), 0, 0, 0);
}

}  // namespace
