// Where the characters come to rest, watched frame by frame while a run script plays (the
// applet fixture steps its runs one frame at a time and shows each frame here), so that one play
// of a script is checked for its own story and for where everybody stands:
// - the living characters come to rest apart, never two within one map cell's room of each other
//   (the hero on the slime it fights, the companions on the hero's tile after a map change or on
//   each other's), nor within the room a tall body covers on the screen (the troll's); one that
//   comes to rest on top of another steps out within moments, and once the script's last event
//   has played out (the settle frame) nobody stands within another's room;
// - on the maps laid out with a border of scenery at least the pad's and the portraits' width
//   deep (the town, the field, the dungeon, the guild's wait room, the mine and its entrance
//   hall), a resting party member never stands under a shown control, and two members rest on
//   cells of their own within moments.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class RestWatch {
public:
    // How many frames in a row two characters may rest within one cell: one that comes to rest on
    // top of another steps out at its next choice, a few frames on.
    static constexpr int kSettleFrames = 12;

    // Watches the resting places frame by frame from frame `from` (the fight's start; 0 for none)
    // and checks at frame `settled` that everybody stands apart.
    void Rest(uint32_t from, uint32_t settled) {
        rest_ = true;
        rest_from_ = from;
        settled_ = settled;
    }
    // Watches the party against the controls on the laid-out maps, from the first frame to frame
    // `until`.
    void InSight(uint32_t until) { sight_until_ = until; }
    bool watching() const { return rest_ || sight_until_ != 0; }

    // Shown each frame the run has played.
    void Frame();
    // What the watch saw that it should not have, one line each; empty when all was well.
    std::vector<std::string> Faults() const;

    // The pairs of living characters within each other's room, as "i (x, y) and j (x, y)".
    // With resting, only the pairs of which neither walks.
    static std::vector<std::string> TooClose(bool resting);
    // The resting party members under a shown control and the pairs of resting members on one
    // cell, one line each.
    static std::vector<std::string> Hidden();

private:
    using Stays = std::map<std::string, int>;
    using Longest = std::map<std::string, std::pair<uint32_t, int>>;  // its last frame and length
    static void Count(const std::vector<std::string>& now, int allowed, uint32_t frame, Stays* stays, Longest* longest);

    uint32_t rest_from_ = 0, settled_ = 0, sight_until_ = 0, last_frame_ = 0;
    bool rest_ = false, checked_ = false;
    uint32_t watched_ = 0;  // frames of play on a laid-out map
    Stays rest_stays_, sight_stays_;
    Longest rest_longest_, sight_longest_;
    std::vector<std::string> settle_faults_;
};

}  // namespace testsupport
