// The sample game's scripted scenes as the built bundle holds them: every event's conditions and
// commands lie inside their tables, opcodes are known, blocks close and hold at most eight
// commands, the texts and characters they name exist, and the opening stages what a new game
// relies on (the town, the hero's tile, the companions joining in places 1 and 2).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "host/host_paths.h"
#include "support/sample_bundle.h"
#include "support/temp_dir.h"

namespace {

// The elder's letter and question, which the opening jumps to.
constexpr int kLetterScene = 5;

struct Command {
    int op, p1, p2;
    uint32_t p3;
    int text;
};
struct Condition {
    int kind, param;
    uint32_t value;
};
struct Event {
    int condFirst, condCount, cmdFirst, cmdCount, flags;
};

class SampleEvents : public ::testing::Test {
protected:
    void SetUp() override {
        MEM_Reset();
        MEM_Create();
        EXCELDATA_Reset();
        MEMORYTEXT_Reset();
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", testsupport::SampleBundle()));
        ASSERT_TRUE(testsupport::LoadSampleData());
        ASSERT_EQ(EVTINFOBASE_nRecordSize, 8);
        ASSERT_EQ(EVTCONDBASE_nRecordSize, 6);
        ASSERT_EQ(EVENTDATABASE_nRecordSize, 10);
        ASSERT_EQ(TIPBASE_nRecordSize, 2);
    }
    void TearDown() override {
        EXCELDATA_Reset();
        MEMORYTEXT_Reset();
        host::paths_reset();
        MEM_Reset();
    }

    static Event EventAt(int id) {
        const uint8_t* r = EXCELDATA_GetRow(EXCELDATA_EVTINFOBASE, id);
        EXPECT_NE(r, nullptr) << id;
        if (r == nullptr) return {};
        return {static_cast<int>(MEM_ReadUint16(r)), static_cast<int>(MEM_ReadUint8(r + 2)),
                static_cast<int>(MEM_ReadUint16(r + 3)), static_cast<int>(MEM_ReadUint16(r + 5)),
                static_cast<int>(MEM_ReadUint8(r + 7))};
    }
    static std::vector<Command> Commands(const Event& e) {
        std::vector<Command> out;
        for (int i = e.cmdFirst; i < e.cmdFirst + e.cmdCount; ++i) {
            const uint8_t* r = EXCELDATA_GetRow(EXCELDATA_EVENTDATABASE, i);
            if (r == nullptr) break;
            out.push_back({static_cast<int>(MEM_ReadUint8(r)), static_cast<int>(MEM_ReadUint8(r + 1)),
                           static_cast<int>(MEM_ReadUint16(r + 2)), MEM_ReadUint32(r + 4),
                           static_cast<int>(MEM_ReadUint16(r + 8))});
        }
        return out;
    }
    static std::vector<Condition> Conditions(const Event& e) {
        std::vector<Condition> out;
        for (int i = e.condFirst; i < e.condFirst + e.condCount; ++i) {
            const uint8_t* r = EXCELDATA_GetRow(EXCELDATA_EVTCONDBASE, i);
            if (r == nullptr) break;
            out.push_back(
                {static_cast<int>(MEM_ReadUint8(r)), static_cast<int>(MEM_ReadUint8(r + 1)), MEM_ReadUint32(r + 2)});
        }
        return out;
    }
    static bool TextExists(int id) {
        const char* t = MEMORYTEXT_GetText(id);
        return t != nullptr && t[0] != '\0';
    }
    // Whether the character a command names exists: the main or active player, a monster or an NPC
    // row.
    static bool CharacterExists(int kind, int id) {
        switch (kind) {
        case 0: return id == 1 || id == 2;
        case 1: return EXCELDATA_GetRow(EXCELDATA_MONDATABASE, id) != nullptr;
        case 2: return EXCELDATA_GetRow(EXCELDATA_NPCINFOBASE, id) != nullptr;
        default: return false;
        }
    }

    testsupport::TempDir tmp;
};

TEST_F(SampleEvents, EveryEventsRowsLieInTheirTablesAndNameWhatExists) {
    ASSERT_GE(EVTINFOBASE_nRecordCount, 5);
    for (int id = 0; id < EVTINFOBASE_nRecordCount; ++id) {
        SCOPED_TRACE(testing::Message() << "event " << id);
        const Event e = EventAt(id);
        EXPECT_LE(e.condFirst + e.condCount, EVTCONDBASE_nRecordCount);
        EXPECT_GT(e.cmdCount, 0);
        EXPECT_LE(e.cmdFirst + e.cmdCount, EVENTDATABASE_nRecordCount);

        for (const Condition& c : Conditions(e)) {
            EXPECT_LE(c.kind, 8);
            if (c.kind == 0) {
                EXPECT_LT(c.param, MAPINFOBASE_nRecordCount);
                EXPECT_LE(c.value >> 24, (c.value >> 8) & 255u);
                EXPECT_LE((c.value >> 16) & 255u, c.value & 255u);
            }
            if (c.kind == 1) {
                EXPECT_LE(c.param, 1);
                EXPECT_LT(c.value, EVTINFOBASE_nRecordCount);
            }
            if (c.kind == 3 || c.kind == 4) {
                EXPECT_TRUE(CharacterExists(c.param, static_cast<int>(c.value)));
            }
        }

        int open = -1;  // commands in the open block; -1 none open
        for (const Command& c : Commands(e)) {
            SCOPED_TRACE(testing::Message() << "opcode " << c.op);
            EXPECT_LE(c.op, 77);
            if (c.op == 19) {
                EXPECT_EQ(open, -1);
                open = 0;
            } else if (c.op == 20) {
                EXPECT_GT(open, 0);
                open = -1;
            } else if (open >= 0) {
                EXPECT_LT(++open, 9);
            }
            if (c.op == 2 || c.op == 16 || c.op == 45 || c.op == 72 || c.op == 75) {
                EXPECT_TRUE(TextExists(c.text)) << c.text;
            }
            if (c.op == 2 || c.op == 3 || c.op == 16 || c.op == 18 || c.op == 41 || c.op == 71) {
                EXPECT_TRUE(CharacterExists(c.p1, c.p2)) << c.p1 << " " << c.p2;
            }
            if (c.op == 15) {
                const uint8_t* tip = EXCELDATA_GetRow(EXCELDATA_TIPBASE, static_cast<int>(c.p3));
                ASSERT_NE(tip, nullptr);
                EXPECT_TRUE(TextExists(static_cast<int>(MEM_ReadUint16(tip))));
            }
        }
        EXPECT_EQ(open, -1);
    }
}

// The opening: started only directly, it changes to the town, puts the main player on the square
// facing down, fades in from black and has the elder speak three pages beside his portrait before
// NPCs 7 and 8 join, in that order.
TEST_F(SampleEvents, TheOpeningStagesTheNewGame) {
    const Event e = EventAt(0);
    EXPECT_EQ(e.condCount, 0);
    EXPECT_EQ(e.flags & 1, 0);  // skippable
    const std::vector<Command> cmds = Commands(e);
    ASSERT_EQ(static_cast<int>(cmds.size()), e.cmdCount);
    auto find = [&](int op, int from = 0) {
        for (int i = from; i < static_cast<int>(cmds.size()); ++i)
            if (cmds[i].op == op) return i;
        return -1;
    };
    const int black = find(11), map = find(10), place = find(69), fade = find(12);
    ASSERT_GE(black, 0);
    EXPECT_EQ(cmds[black].p1, 0);
    EXPECT_EQ(cmds[black].p3, 0u);
    ASSERT_GT(map, black);
    EXPECT_EQ(cmds[map].p2, 0);
    ASSERT_GT(place, map);
    EXPECT_EQ(cmds[place].p3, (23u << 8) | 20u);
    EXPECT_GT(fade, place);
    for (int op : {61, 6, 71, 72, 45}) EXPECT_GE(find(op), 0) << op;

    const int elder = find(2);
    ASSERT_GE(elder, 0);
    EXPECT_EQ(cmds[elder].p1, 2);
    EXPECT_EQ(cmds[elder].p2, 1);
    const std::string words = MEMORYTEXT_GetText(cmds[elder].text);
    int pages = 1;
    for (size_t at = words.find("&P"); at != std::string::npos; at = words.find("&P", at + 2)) ++pages;
    EXPECT_EQ(pages, 3);
    const int answer = find(2, elder + 1);
    ASSERT_GT(answer, elder);
    EXPECT_EQ(cmds[answer].p1, 0);
    EXPECT_EQ(cmds[answer].p2, 1);

    std::vector<int> joined;
    for (const Command& c : cmds)
        if (c.op == 18) joined.push_back(c.p2);
    EXPECT_EQ(joined, (std::vector<int>{7, 8}));

    // The scene goes on into the elder's letter by a jump that a skip drops: a skipped opening
    // ends there, and play starts without the letter or the question.
    const int jump = find(44);
    ASSERT_GE(jump, 0);
    EXPECT_EQ(cmds[jump].p2, kLetterScene);
    const uint8_t* skip = EXCELDATA_GetRow(EXCELDATA_EVTCMDBASE, 44);
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(MEM_ReadUint8(skip) & 3, 2);
}

// The opening goes on: the ground shakes, the elder hands over the letter (item 47) and the
// letter quest (4) begins, the stranger (NPC 6) speaks with his name hidden, the elder's placement
// at his house is recorded, and his question (CHOICEBASE row 0) is set last. Yes begins the
// wolves quest (1); no leaves it to his task list and says so in a bubble.
TEST_F(SampleEvents, TheElderGivesTheLetterAndAsksTheQuestion) {
    const Event e = EventAt(kLetterScene);
    EXPECT_EQ(e.condCount, 0);  // only the opening's jump starts it
    const std::vector<Command> cmds = Commands(e);
    ASSERT_EQ(static_cast<int>(cmds.size()), e.cmdCount);
    auto find = [&](int op, int p2 = -1) {
        for (int i = 0; i < static_cast<int>(cmds.size()); ++i)
            if (cmds[i].op == op && (p2 < 0 || cmds[i].p2 == p2)) return i;
        return -1;
    };
    EXPECT_GE(find(36), 0);
    const int letter = find(17, 47), quest = find(9, 4), hide = find(63, 6), stranger = find(2, 6);
    ASSERT_GE(letter, 0);
    EXPECT_EQ(cmds[letter].p1, 1);
    ASSERT_GE(quest, 0);
    EXPECT_EQ(cmds[quest].p1, 1);
    ASSERT_GE(hide, 0);
    EXPECT_EQ(cmds[hide].p1, 2);
    EXPECT_GT(stranger, hide);
    const int object = find(33, 1), place = find(34);
    ASSERT_GE(object, 0);
    EXPECT_EQ(cmds[object].p1, 2);
    EXPECT_GT(place, object);
    EXPECT_EQ(cmds[place].p2, 0);  // the town
    EXPECT_EQ(cmds.back().op, 52);
    EXPECT_NE(EXCELDATA_GetRow(EXCELDATA_CHOICEBASE, cmds.back().p1), nullptr);

    // The answers: condition kind 8 on choice 0, answer 0 yes and 1 no.
    int yes = -1, no = -1;
    for (int id = 0; id < EVTINFOBASE_nRecordCount; ++id) {
        const std::vector<Condition> conds = Conditions(EventAt(id));
        if (conds.size() == 1 && conds[0].kind == 8 && conds[0].value == static_cast<uint32_t>(cmds.back().p1))
            (conds[0].param == 0 ? yes : no) = id;
    }
    ASSERT_GE(yes, 0);
    ASSERT_GE(no, 0);
    bool wolves = false;
    for (const Command& c : Commands(EventAt(yes))) wolves = wolves || (c.op == 9 && c.p1 == 1 && c.p2 == 1);
    EXPECT_TRUE(wolves);
    const std::vector<Command> refused = Commands(EventAt(no));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].op, 16);
    EXPECT_EQ(refused[0].p2, 1);
}

// The other scenes: a talk with a villager that shows his marker, an in-place area event in the
// field, a death event on the bandit and a repeatable talk that a done bit closes.
TEST_F(SampleEvents, TheOtherScenesHaveTheirTriggers) {
    bool talk = false, area = false, death = false, repeatable = false;
    for (int id = 1; id < EVTINFOBASE_nRecordCount; ++id) {
        const Event e = EventAt(id);
        const std::vector<Condition> conds = Conditions(e);
        for (const Condition& c : conds) {
            if (c.kind == 3 && (e.flags & 12) == 0) talk = true;
            if (c.kind == 0 && c.param == 1 && (e.flags & 2) != 0) area = true;
            if (c.kind == 4 && c.param == 1 && c.value == 6) death = true;
            const bool closedByDoneBit = c.kind == 1 && c.param == 0 && (e.flags & 4) != 0;
            if (closedByDoneBit && (EventAt(static_cast<int>(c.value)).flags & 4) == 0) repeatable = true;
        }
    }
    EXPECT_TRUE(talk);
    EXPECT_TRUE(area);
    EXPECT_TRUE(death);
    EXPECT_TRUE(repeatable);
}

// The area event just inside the field's gate starts as the party comes in, while the field's name
// shows across the screen: it adds one message only, the hero's bubble, and no tip banner beside it.
TEST_F(SampleEvents, TheFieldGatesRemarkComesAlone) {
    int found = 0;
    for (int id = 1; id < EVTINFOBASE_nRecordCount; ++id) {
        const Event e = EventAt(id);
        bool fieldArea = false;
        for (const Condition& c : Conditions(e)) fieldArea = fieldArea || (c.kind == 0 && c.param == 1);
        if (!fieldArea) continue;
        ++found;
        int bubbles = 0, banners = 0;
        for (const Command& c : Commands(e)) {
            bubbles += c.op == 16;
            banners += c.op == 15;
        }
        EXPECT_EQ(bubbles, 1) << "event " << id;
        EXPECT_EQ(banners, 0) << "event " << id;
    }
    EXPECT_EQ(found, 1);
}

}  // namespace
