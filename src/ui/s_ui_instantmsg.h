// Timed messages: short texts over the play field that start after a delay and vanish after a
// number of frames by themselves: a centred notice, a banner, a speech bubble over a character,
// the name of a newly entered map and the name of an NPC. At most 8 exist at once; a ninth
// evicts the youngest, and a message of a kind already shown replaces the old one.
#pragma once
#include <cstdint>

struct CHARACTER;
class SGL_Texture_Text;

enum {
    INSTANTMSG_POOL_SIZE = 8,
    INSTANTMSG_CENTER = 0,     // a centred notice
    INSTANTMSG_BANNER = 1,     // a banner across the screen
    INSTANTMSG_BUBBLE = 2,     // a speech bubble
    INSTANTMSG_MAPNAME = 3,    // the name of the map entered
    INSTANTMSG_NPCNAME = 4,    // the name of an NPC
    INSTANTMSG_TAIL_UP = 0,     // tail directions of DrawSpeechBubble: over the bubble, pointing up,
    INSTANTMSG_TAIL_DOWN = 2,   // under it, pointing down,
    INSTANTMSG_TAIL_NONE = -1,  // or none
    INSTANTMSG_BUBBLE_RISE = 36,  // a bubble's anchor lies this far above its owner's position
};

struct INSTANTMSG {
    char* pText;               // kept under the pass mode
    uint8_t nPassMode;         // 0 borrowed, 1 copied, 2 taken over
    uint8_t nKind;             // INSTANTMSG_*
    int16_t nDelay;            // frames before the message starts
    uint8_t nDuration;         // frames it lives once started
    uint8_t nAge;              // frames lived so far
    int16_t x, y;              // map position of a bubble without owner
    CHARACTER* pOwner;         // the character a bubble belongs to, or null
    SGL_Texture_Text* pImage;  // the rendered text of banners and bubbles
    uint32_t nColor;           // packed text colour of a centred notice
};

// The 8 records (one pool block); null without memory.
extern INSTANTMSG* INSTANTMSGSYSTEM_pPool;
// Records in use: always the first ones.
extern uint8_t INSTANTMSGSYSTEM_nCount;
// The record of the last added message; -1 after initialisation.
extern int8_t INSTANTMSGSYSTEM_nLastAddSlot;

// Takes the pool from the engine pool (once, at loading) and initialises it.
void INSTANTMSGSYSTEM_Create();
// No messages, last slot -1, every record cleared.
void INSTANTMSGSYSTEM_Initialize();
// Destroys every message.
void INSTANTMSGSYSTEM_Unload();
// Forgets the pool (tests; the engine pool is reset with it).
void INSTANTMSGSYSTEM_Reset();
// Adds a message (replacing one of its kind, or of its speaker for a bubble): 1, or 0 without
// a pool (a text taken over is released then).
int32_t INSTANTMSGSYSTEM_Add(int32_t kind, const char* text, int32_t x, int32_t y, int32_t delay, uint8_t duration,
                             int32_t passMode, CHARACTER* owner);
// The text colour (packed) of the last added message.
void INSTANTMSGSYSTEM_SetAlarmFontColor(uint32_t color);
// One frame of every message; a speech bubble whose speaker was taken off the map (its record
// freed) ends.
void INSTANTMSGSYSTEM_Process();
// Draws every started, living message in record order (textured).
void INSTANTMSGSYSTEM_Draw();

// Record helpers.
void INSTANTMSG_Initialize(INSTANTMSG* msg);
void INSTANTMSG_Destroy(INSTANTMSG* msg);
void INSTANTMSG_Copy(const INSTANTMSG* from, INSTANTMSG* to);
void INSTANTMSG_Draw(INSTANTMSG* msg);

// Pool helpers: the record for a new message (evicting the youngest when all are used), the
// record with the smallest age, removing and copying records. Bad slots do nothing (0).
int32_t INSTANTMSGSYSTEM_AllocateSlot();
int32_t INSTANTMSGSYSTEM_GetOldestSlot();
int32_t INSTANTMSGSYSTEM_RemoveSlot(int32_t slot);
int32_t INSTANTMSGSYSTEM_CopySlot(int32_t from, int32_t to);
int32_t INSTANTMSGSYSTEM_DestroySlot(int32_t slot);
// Destroys the first message of the kind; for a bubble with an owner, the first of that owner.
void INSTANTSYSTEM_DestroyDuplication(int32_t kind, const CHARACTER* owner);

// How far a speech bubble's frame reaches beyond its fill rectangle: left and right (corners and
// edges), above, and below (the tail pointing down).
void INSTANTMSG_GetBubbleReach(int32_t* side, int32_t* above, int32_t* below);
// Moves a bubble whose fill stands at (x, y), w x h, and whose frame reaches side, above and below
// beyond it, to the free place nearest to there with the whole frame on the screen (8 px in from
// its left and right edges): clear of the banners, names and bubbles already drawn in this frame,
// of the gauges over the party's heads (while the timed messages are drawn; all but the gauge of
// the owner, the speaker), of the virtual pad's shown buttons and of the speaker's rectangle
// (x, y, w, h; null for none). Lower places count double, as there the bubble covers what lies
// round its speaker. With no free place it stays where it was, kept on the screen.
void INSTANTMSG_PlaceBubble(int32_t* x, int32_t* y, int32_t w, int32_t h, int32_t side, int32_t above, int32_t below,
                            const int32_t* speaker = nullptr, const CHARACTER* owner = nullptr);
// The tail of a bubble at (x, y), w x h, toward a point: its direction (down when the point lies
// at or below the bubble's middle, else up) and, in *tailX, its offset from the bubble's left
// side: the point's column, kept within the bubble's width.
int32_t INSTANTMSG_TailToward(int32_t x, int32_t y, int32_t w, int32_t h, int32_t pointX, int32_t pointY,
                              int32_t* tailX);

// Drawing helpers (textured, logical pixels).
void DrawSpeechBubble(int32_t x, int32_t y, int32_t width, int32_t height, int32_t tailDirection, int32_t tailX);
void INSTANTMSG_DrawMapName(const char* text, int32_t age);
void INSTANTMSG_DrawNPCName(const char* text, int32_t age, int32_t duration);
void INSTANTMSG_DrawNameFrame(const char* text, int32_t centerY, int32_t bandHeight, int32_t bandAlpha, int32_t spread,
                              int32_t textAlpha);
