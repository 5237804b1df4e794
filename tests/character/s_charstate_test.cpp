// The status-node pool and its list operations.
#include "character_fixture.h"

namespace {

using chartest::CharacterTest;

TEST_F(CharacterTest, StatusNodesComeLastFirstUntilThePoolIsEmpty) {
    for (int i = CHARSTATEPOOL_SIZE - 1; i >= 0; --i) {
        CHARSTATE* node = CHARSTATEPOOL_Allocate();
        ASSERT_EQ(node, &CHARSTATEPOOL_pPool[i]);
        EXPECT_EQ(node->pNext, nullptr);
        EXPECT_EQ(node->pLinked, nullptr);
        node->pLinked = CHARSYSTEM_pPool;
    }
    EXPECT_EQ(CHARSTATEPOOL_Allocate(), nullptr);
    CHARSTATEPOOL_Free(&CHARSTATEPOOL_pPool[9]);
    EXPECT_EQ(CHARSTATEPOOL_pPool[9].pLinked, nullptr);
    EXPECT_EQ(CHARSTATEPOOL_Allocate(), &CHARSTATEPOOL_pPool[9]);
    CHARSTATEPOOL_Initialize();
    EXPECT_EQ(CHARSTATEPOOL_Allocate(), &CHARSTATEPOOL_pPool[CHARSTATEPOOL_SIZE - 1]);
    CHARSTATEPOOL_pPool = nullptr;
    CHARSTATEPOOL_Initialize();
    EXPECT_EQ(CHARSTATEPOOL_Allocate(), nullptr);
}

TEST_F(CharacterTest, StatusListsPushPopRemoveAndFind) {
    CHARACTER ch{};
    CHARSTATE* nodes[3];
    for (int i = 0; i < 3; ++i) {
        nodes[i] = CHARSTATEPOOL_Allocate();
        nodes[i]->nID = static_cast<uint8_t>(10 + i);
        CHARSTATELIST_AddHead(&ch.pStateList, nodes[i]);
    }
    CHARSTATELIST_AddHead(&ch.pStateList, nullptr);
    // The list is 12, 11, 10 (newest first).
    EXPECT_EQ(CHAR_FindCharState(&ch, 11), nodes[1]);
    EXPECT_EQ(CHAR_FindCharState(&ch, 13), nullptr);
    EXPECT_EQ(CHAR_FindCharState(nullptr, 11), nullptr);

    EXPECT_EQ(CHARSTATELIST_RemoveNode(&ch.pStateList, nodes[2], nodes[1]), nodes[0]);  // from the middle
    EXPECT_EQ(nodes[2]->pNext, nodes[0]);
    EXPECT_EQ(CHARSTATEPOOL_pListPool, nodes[1]);  // freed
    EXPECT_EQ(CHARSTATELIST_RemoveNode(&ch.pStateList, nullptr, nodes[2]), nodes[0]);  // the head
    EXPECT_EQ(ch.pStateList, nodes[0]);
    EXPECT_EQ(CHARSTATELIST_RemoveNode(&ch.pStateList, nullptr, nullptr), nullptr);

    CHARSTATE* head = CHARSTATELIST_PopHead(&ch.pStateList);
    EXPECT_EQ(head, nodes[0]);
    EXPECT_EQ(head->pNext, nullptr);
    EXPECT_EQ(ch.pStateList, nullptr);
    EXPECT_EQ(CHARSTATELIST_PopHead(&ch.pStateList), nullptr);
    EXPECT_EQ(CHARSTATELIST_RemoveNode(&ch.pStateList, nullptr, head), nullptr);  // empty list

    CHARSTATELIST_AddHead(&ch.pStateList, head);
    CHARSTATELIST_AddHead(&ch.pStateList, CHARSTATEPOOL_Allocate());
    CHARSTATEPOOL_FreeList(ch.pStateList);
    int free_nodes = 0;
    for (CHARSTATE* n = CHARSTATEPOOL_pListPool; n != nullptr; n = n->pNext) ++free_nodes;
    EXPECT_EQ(free_nodes, CHARSTATEPOOL_SIZE);
}

TEST_F(CharacterTest, StatusesElevenAndNineteenKeepACharacterFromBeingActive) {
    EXPECT_TRUE(CHARSTATESYSTEM_IsNoActive(1u << 11));
    EXPECT_TRUE(CHARSTATESYSTEM_IsNoActive(1u << 19 | 1u));
    EXPECT_FALSE(CHARSTATESYSTEM_IsNoActive(0xFFFFFFFFu & ~0x80800u));
}

}  // namespace
