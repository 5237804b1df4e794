// The game's systems over the built sample bundle, as the loader creates them, for the save
// tests, fuzz targets and benchmarks: pools, tables, the user's key and folder in a home of the
// caller's, and a hand-built world to save.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct CHARACTER;
struct ITEM;

namespace testsupport {

// Fresh engine pool, the home folder over the bundle (the built sample bundle), the game's tables
// and systems, a reset game (GAME_Initialize) and the user's folder; false when a part cannot be
// made.
bool OpenSaveWorld(const std::string& home, const std::string& bundle);
// Forgets every system and the pool (the caller resets the engine afterwards).
void CloseSaveWorld();

// A party member of roster slot s: a hero (class) or a mercenary NPC, in the pool, with the
// stand act, a level and life; placed in party place p (-1: parked).
CHARACTER* SaveWorldMember(int slot, int place, int kind, int id, int charClass, int level);
// An item of the data id with options as the game adds them (option id i + 1, value 10 (i + 1);
// ordinary options, kinds 2 and 3 past 63 of them, the last of two or more an ether); null when
// a pool is full.
ITEM* SaveWorldItem(uint32_t id, int options);
// A scripted world: a party of three with equipment and optioned items, bags with items, money,
// quests in every state, an active quest, event bits, placements, hidden names and removed
// objects.
void BuildSaveWorld();
// What the world holds, as text, for comparing a world before a save with the world resumed.
std::string DescribeWorld();

// The Documents path of the slot's file and its bytes (empty when missing).
std::string SlotFile(int slot);
std::vector<uint8_t> ReadDocument(const std::string& name);
void WriteDocument(const std::string& name, const std::vector<uint8_t>& bytes);

// Block i (SAVE_BLOCK_...) of the active slot's file, unscrambled; and the same block of an image
// made of the world as it stands now. Empty when the file or the image cannot be read or made.
std::vector<uint8_t> SlotBlock(int i);
std::vector<uint8_t> WorldBlock(int i);

// Watches the active slot's file in Documents for the saves a test expects. A save writes a new
// file and renames it over the old one, so every save leaves a file of another identity (its
// inode, while the old file still holds the old one): Written() says whether a save wrote the
// file since Start() or the last look.
class SlotWatch {
public:
    void Start();
    bool Written();

private:
    struct Identity {
        bool exists = false;
        unsigned long long device = 0, inode = 0;
        long long changed = 0;
        bool operator==(const Identity&) const = default;
    };
    static Identity Look();
    Identity seen_;
};

}  // namespace testsupport
