// The control tree: the key walk over the root list and down into groups, and deletion that frees
// and counts every control once, over trees the tests link together themselves.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/i_mem.h"
#include "support/list_builder.h"
#include "ui/s_ui_control2.h"

namespace {

// Each control's name and the result its handler gives; what the handlers saw, in order.
struct Behaviour {
    // The label that Answer writes into g_seen, so a test can tell which control handled a key.
    std::string name;
    // The value Answer returns. The walk tests show that 1 and 2 end the key walk, while 0 and any
    // other value let it go on.
    int32_t result = 0;
};
// Keyed by control pointer. Answer's operator[] would add an entry with an empty name and result 0
// for a control that Add never registered.
std::map<const CONTROL2*, Behaviour> g_behaviour;
// Each handler call adds "name:key" here, so a test can compare the exact order of calls.
std::vector<std::string> g_seen;

// One handler shared by every control. It finds its behaviour by the control's address and ignores
// the last two arguments.
int32_t Answer(CONTROL2* c, int32_t key, int32_t, int32_t) {
    const Behaviour& b = g_behaviour[c];
    g_seen.push_back(b.name + ":" + std::to_string(key));
    return b.result;
}

class ControlTree : public ::testing::Test {
protected:
    // The memory pool is rebuilt before the control state is reset, so each test allocates its
    // controls from an empty pool and starts with an empty root list.
    void SetUp() override {
        MEM_Reset();
        MEM_Create();
        CONTROL2_Reset();
        g_seen.clear();
        g_behaviour.clear();
    }
    void TearDown() override {
        CONTROL2_Reset();
        MEM_Reset();
    }

    // A control whose handler answers result under a name.
    static CONTROL2* Add(CONTROL2* parent, bool group, int32_t result, const std::string& name = "",
                         int32_t kind = CONTROL2_KIND_KEYS) {
        // With a null parent the control joins the root list. Otherwise it joins the parent's
        // child list.
        CONTROL2* c = testsupport::AddControl(parent, group, Answer, kind);
        g_behaviour[c] = Behaviour{name, result};
        return c;
    }
};

TEST_F(ControlTree, EmptyRootListAnswersZero) {
    EXPECT_EQ(CONTROL2_bInit, 0);
    // The first key walk over an empty root list answers 0 and sets CONTROL2_bInit.
    EXPECT_EQ(CONTROL2_navigateKeyProc(-5, 0, 0), 0);
    EXPECT_EQ(CONTROL2_bInit, 1);
    EXPECT_EQ(LINKEDLIST_size(CONTROL2_getInstance()), 0u);
    EXPECT_EQ(CONTROL2_keyProc(nullptr, -5, 0, 0), 0);
}

TEST_F(ControlTree, ChildrenAnswerBeforeTheirGroupAndTheFirstNonZeroEndsTheWalk) {
    struct Case {
        const char* what;
        int32_t first, second, group;
        int32_t result;
        std::vector<std::string> seen;
    } cases[] = {
        {"first child takes it: the group's own handler does not run", 1, 0, 1, 1, {"a:7"}},
        {"a child stopping the frame", 0, 2, 0, 2, {"a:7", "b:7"}},
        {"children pass, the group decides", 0, 0, 1, 1, {"a:7", "b:7", "group:7"}},
        {"nobody takes it: the next root control tries", 0, 0, 0, 2, {"a:7", "b:7", "group:7", "next:7"}},
        {"a child's result other than 1 and 2 does not end the walk", 3, 0, 0, 2, {"a:7", "b:7", "group:7", "next:7"}},
    };
    // Each case rebuilds the pool and the root list. A recycled address gets its entry in
    // g_behaviour overwritten by Add.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MEM_Reset();
        MEM_Create();
        CONTROL2_Reset();
        g_seen.clear();
        CONTROL2* group = Add(nullptr, true, c.group, "group");
        Add(group, false, c.first, "a");
        Add(group, false, c.second, "b");
        // Example: in the second case a answers 0 and b answers 2. The walk stops at b, so neither
        // group nor next is asked.
        Add(nullptr, false, 2, "next");
        EXPECT_EQ(CONTROL2_navigateKeyProc(7, 0, 0), c.result);
        EXPECT_EQ(g_seen, c.seen);
    }
}

TEST_F(ControlTree, ControlsThatTakeNoKeysAreSkipped) {
    // Kind 5 is not CONTROL2_KIND_KEYS.
    CONTROL2* group = Add(nullptr, true, 1, "other kind", 5);  // neither it nor its children are asked
    Add(group, false, 1, "child");
    Add(nullptr, false, 0, "keys");
    EXPECT_EQ(CONTROL2_navigateKeyProc(-1, 0, 0), 0);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"keys:-1"}));
}

TEST_F(ControlTree, DeletingAGroupFreesEveryControlOnce) {
    // Taken before any control exists. The final comparison shows that every allocation was
    // returned.
    const uint32_t before = MEM_GetUsedPoolSize();
    CONTROL2* group = Add(nullptr, true, 0);
    CONTROL2* inner = Add(group, true, 0);
    Add(inner, false, 0);
    Add(inner, false, 0);
    Add(group, false, 0);
    CONTROL2* other = Add(nullptr, false, 0);
    // Only direct children count here: inner and the leaf, not inner's two children.
    ASSERT_EQ(CONTROL2_getCount(group), 2);
    ASSERT_EQ(LINKEDLIST_size(CONTROL2_getInstance()), 2u);

    // Frees group, inner, inner's two leaves and the group's own leaf, which makes 5, and sets the
    // pointer to null.
    CONTROL2_delete(&group);
    EXPECT_EQ(group, nullptr);
    EXPECT_EQ(g_nFreeControlCount, 5);
    EXPECT_EQ(LINKEDLIST_size(CONTROL2_getInstance()), 1u);
    EXPECT_EQ(LINKEDLIST_getHead(CONTROL2_getInstance()), CONTROLBASE2_getSibling(other));

    // A leaf leaves its list and is counted; deleting nothing counts nothing.
    CONTROL2_deleteChild(&other);
    EXPECT_EQ(g_nFreeControlCount, 6);
    EXPECT_EQ(LINKEDLIST_size(CONTROL2_getInstance()), 0u);
    // other was set to null by the first call, so this call answers 0 and frees nothing.
    EXPECT_EQ(CONTROL2_deleteChild(&other), 0);
    CONTROL2_delete(&other);
    CONTROL2_delete(nullptr);
    EXPECT_EQ(g_nFreeControlCount, 6);
    EXPECT_EQ(MEM_GetUsedPoolSize(), before);
}

TEST_F(ControlTree, ChildrenDeletedOneByOneEmptyTheirGroup) {
    const uint32_t before = MEM_GetUsedPoolSize();
    CONTROL2* group = Add(nullptr, true, 0);
    CONTROL2* a = Add(group, false, 0);
    CONTROL2* b = Add(group, false, 0);
    EXPECT_EQ(CONTROL2_getParent(a), group);
    EXPECT_EQ(CONTROL2_deleteChild(&a), 1);
    EXPECT_EQ(CONTROL2_getCount(group), 1);
    EXPECT_EQ(LINKEDLISTITEM_getData(LINKEDLIST_getHead(CONTROL2_getChildList(group))), b);
    CONTROL2_delete(&b);
    EXPECT_EQ(CONTROL2_getCount(group), 0);
    EXPECT_EQ(LINKEDLIST_getHead(CONTROL2_getChildList(group)), nullptr);
    // An empty group is a leaf now.
    EXPECT_EQ(CONTROL2_deleteChild(&group), 1);
    // a, b and group: 3.
    EXPECT_EQ(g_nFreeControlCount, 3);
    EXPECT_EQ(MEM_GetUsedPoolSize(), before);
}

TEST_F(ControlTree, DestroyingChildrenKeepsTheGroup) {
    CONTROL2* group = Add(nullptr, true, 1);
    Add(group, false, 0);
    Add(group, true, 0);
    CONTROL2* leaf = Add(nullptr, false, 0);
    // Frees only the two children. The group stays in the root list and is still a group.
    CONTROL2_destroyChild(&group);
    EXPECT_EQ(g_nFreeControlCount, 2);
    EXPECT_NE(group, nullptr);
    EXPECT_EQ(CONTROL2_getCount(group), 0);
    EXPECT_EQ(CONTROL2_isGroup(group), 1);
    CONTROL2_destroyChild(&leaf);  // not a group: nothing
    EXPECT_EQ(g_nFreeControlCount, 2);
    // With no children left, the walk reaches the group's own handler, which answers 1.
    EXPECT_EQ(CONTROL2_navigateKeyProc(3, 0, 0), 1);  // the group's own handler answers now
}

TEST_F(ControlTree, AccessorsOfANullControl) {
    // Each accessor answers null or 0 for a null control instead of reading through it.
    EXPECT_EQ(CONTROLBASE2_getSibling(nullptr), nullptr);
    EXPECT_EQ(CONTROL2_getChildList(nullptr), nullptr);
    EXPECT_EQ(CONTROL2_isGroup(nullptr), 0);
    EXPECT_EQ(CONTROL2_getCount(nullptr), 0);
    EXPECT_EQ(CONTROL2_getParent(nullptr), nullptr);
}

}  // namespace
