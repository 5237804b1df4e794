#include "support/rest_watch.h"

#include <cstdio>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_move.h"
#include "character/s_character_system.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "shell/velmargl2AppDelegate.h"
#include "touch/vp_control.h"
#include "world/s_map.h"
#include "world/s_mapview.h"
#include "world/s_party.h"

namespace testsupport {
namespace {

constexpr int kActWalk = 1;
constexpr int kPlay = 2;  // the game state's sub-state of play

bool Walks(const CHARACTER* ch) { return ch->pAction != nullptr && ch->pAction->nID == kActWalk; }

// The maps laid out with a border of scenery at least the pad's and the portraits' width deep, so
// that wherever the party walks the camera shows it clear of the controls: the town, the field, the
// dungeon, the guild's wait room, the mine and its entrance hall.
bool LaidOut(int32_t map) { return map == 0 || map == 1 || map == 2 || map == 97 || map == 211 || map == 212; }

struct Box {
    int left, top, right, bottom;  // screen points, right and bottom exclusive
    bool Meets(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

}  // namespace

std::vector<std::string> RestWatch::TooClose(bool resting) {
    std::vector<std::string> out;
    for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* a = &CHARSYSTEM_pPool[i];
        if (a->nSituation != CHAR_SITUATION_ACTIVE || (resting && Walks(a))) continue;
        for (int j = i + 1; j < CHARSYSTEM_POOL_SIZE; ++j) {
            CHARACTER* b = &CHARSYSTEM_pPool[j];
            if (b->nSituation != CHAR_SITUATION_ACTIVE || (resting && Walks(b)) || !CHAR_IsWithinRoom(a, b)) continue;
            // Each named by its pool place and kind/data id, as the character tables know it.
            char line[128];
            std::snprintf(line, sizeof line, "%d [%d/%d] (%d, %d) and %d [%d/%d] (%d, %d)", i, a->nKind, a->nDataID, a->x,
                          a->y, j, b->nKind, b->nDataID, b->x, b->y);
            out.emplace_back(line);
        }
    }
    return out;
}

std::vector<std::string> RestWatch::Hidden() {
    std::vector<std::string> out;
    const double sx = g_fDeviceWidth / static_cast<double>(GRP_nScreenWidth);
    const double sy = g_fDeviceHeight / static_cast<double>(GRP_nScreenHeight);
    for (int i = 0; i < 3; ++i) {
        const CHARACTER* m = PARTY_GetMember(i);
        // A companion catching up may pass under a control; at rest none stands there.
        if (m == nullptr || m->nSituation != CHAR_SITUATION_ACTIVE || Walks(m)) continue;
        const int cx = (m->x >> 4) * 16, cy = (m->y >> 4) * 16;
        const Box cell{static_cast<int>(MAP_GetScreenX(cx) * sx), static_cast<int>(MAP_GetScreenY(cy) * sy),
                       static_cast<int>(MAP_GetScreenX(cx + 16) * sx), static_cast<int>(MAP_GetScreenY(cy + 16) * sy)};
        for (int k = 1; k < VP_OBJECT_SLOTS; ++k) {
            const VPOBJECT& o = gVpControl[k];
            if (o.used != 1 || o.w <= 0 || o.h <= 0) continue;
            const Box control{o.x + o.ox, o.y + o.oy, o.x + o.ox + o.w, o.y + o.oy + o.h};
            if (!cell.Meets(control)) continue;
            char line[96];
            std::snprintf(line, sizeof line, "member %d (%d, %d) under control %d", i, m->x >> 4, m->y >> 4, k);
            out.emplace_back(line);
        }
        for (int j = i + 1; j < 3; ++j) {
            const CHARACTER* n = PARTY_GetMember(j);
            if (n == nullptr || n->nSituation != CHAR_SITUATION_ACTIVE || Walks(n)) continue;
            if ((m->x >> 4) != (n->x >> 4) || (m->y >> 4) != (n->y >> 4)) continue;
            char line[96];
            std::snprintf(line, sizeof line, "members %d and %d rest on (%d, %d)", i, j, m->x >> 4, m->y >> 4);
            out.emplace_back(line);
        }
    }
    return out;
}

void RestWatch::Count(const std::vector<std::string>& seen, int allowed, uint32_t frame, Stays* stays,
                      Longest* longest) {
    Stays now;
    for (const std::string& what : seen) now[what] = (*stays)[what] + 1;
    for (const auto& [what, n] : now) {
        if (n > allowed && n > (*longest)[what].second) (*longest)[what] = {frame, n};
    }
    *stays = std::move(now);
}

void RestWatch::Frame() {
    const uint32_t f = g_nGlobalFrame;
    if (f == last_frame_) return;
    last_frame_ = f;
    // Out of play (the revive fade that stands the party up on one tile) nobody moves: such frames
    // do not count.
    if (rest_from_ != 0 && f >= rest_from_ && f <= settled_ && GAMESTATE_nState == kPlay) {
        Count(TooClose(true), kSettleFrames, f, &rest_stays_, &rest_longest_);
    }
    if (rest_ && !checked_ && f >= settled_) {
        checked_ = true;
        if (STATE_nState != STATE_GAME) settle_faults_.push_back("not in play at frame " + std::to_string(f));
        for (const std::string& pair : TooClose(false)) settle_faults_.push_back(pair + " at frame " + std::to_string(f));
    }
    if (sight_until_ != 0 && f <= sight_until_) {
        if (STATE_nState != STATE_GAME || GAMESTATE_nState != kPlay || !LaidOut(MAP_nID)) {
            sight_stays_.clear();
        } else {
            ++watched_;
            // Under a control for one frame is too long; on one cell for the moments a companion
            // needs to step out.
            std::vector<std::string> on_cells, under;
            for (const std::string& what : Hidden()) (what.rfind("members", 0) == 0 ? on_cells : under).push_back(what);
            Stays cells = sight_stays_, controls = sight_stays_;
            Count(on_cells, kSettleFrames, f, &cells, &sight_longest_);
            Count(under, 0, f, &controls, &sight_longest_);
            cells.insert(controls.begin(), controls.end());
            sight_stays_ = std::move(cells);
        }
    }
}

std::vector<std::string> RestWatch::Faults() const {
    std::vector<std::string> out;
    for (const Longest* longest : {&rest_longest_, &sight_longest_}) {
        for (const auto& [what, at] : *longest) {
            out.push_back(what + ": " + std::to_string(at.second) + " frames to frame " + std::to_string(at.first));
        }
    }
    if (rest_ && !checked_) {
        out.push_back("the play ended at frame " + std::to_string(last_frame_) + ", before the settle frame " +
                      std::to_string(settled_));
    }
    if (sight_until_ != 0 && watched_ == 0) out.push_back("no frame of play on a laid-out map");
    out.insert(out.end(), settle_faults_.begin(), settle_faults_.end());
    return out;
}

}  // namespace testsupport
