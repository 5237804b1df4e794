// Image units: the atlas file of each unit and the location tables of their parts. The tables
// are generated together with the atlases from data/atlases (w_Graphic_Info_tables.cpp in the
// build folder), so every row matches its atlas.
#pragma once
#include <cstdint>

// Location of one image-unit part: its rectangle in the atlas and the offset of its top-left
// corner from the draw position.
struct IMGLOC {
    int32_t sx;
    int32_t sy;
    int32_t w;
    int32_t h;
    int32_t ox;
    int32_t oy;
};
static_assert(sizeof(IMGLOC) == 24, "IMGLOC is six 32-bit values");

// Atlas file name of each of the 17 image units.
extern const char gImgUIFileName[17][64];

// Parts of unit 0, "UI.png".
extern const IMGLOC UI_Img_Loc[81];
// Parts of unit 1, "UI2.png".
extern const IMGLOC UI2_Img_Loc[68];
// Parts of unit 2, "UI1.png".
extern const IMGLOC Menu_Img_Loc[64];
// Parts of unit 3, "skillicon.png".
extern const IMGLOC Skill_Img_Loc[8];
// Parts of unit 6, "Quest.png" (units 4 and 5 hold item icons in a grid and have no table).
extern const IMGLOC Quest_Img_Loc[96];
// Parts of unit 7, "Title.png".
extern const IMGLOC Title_Img_Loc[23];
// Parts of unit 8, "MainMenu.png".
extern const IMGLOC MainMenu_Img_Loc[24];
// Parts of unit 9, "Help.png".
extern const IMGLOC Help_Img_Loc[44];
// Parts of unit 10, "Option.png".
extern const IMGLOC Option_Img_Loc[36];
// Parts of unit 11, "Hub.png".
extern const IMGLOC Hub_Img_Loc[11];
// Parts of unit 12, "ADShop.png".
extern const IMGLOC ADShop_Img_Loc[6];
// Parts of unit 13, "ad10xsilver.png".
extern const IMGLOC AdMoney_Img_Loc[8];
// Parts of unit 14, "MainMenu_addbtn.png".
extern const IMGLOC Mainmenu_Add_Img_Loc[5];
// Part of unit 15, "UI_BUT_RightCancel.png".
extern const IMGLOC RIGHT_Img_Loc[1];
// Part of unit 16, "UI_BUT_Probability.png".
extern const IMGLOC PROBABILITY_Img_Loc[1];
