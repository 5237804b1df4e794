// The growable pointer vector and the linked list with free callbacks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/i_fvector.h"
#include "engine/i_linkedlist.h"

namespace {

// Reads element i as an int32_t through fvector_getelement, so it is only meaningful for vectors
// created with an element size of sizeof(int32_t).
int32_t ValueAt(const fvector& v, uint32_t i) { return *static_cast<const int32_t*>(fvector_getelement(&v, i)); }

// Collects the first nCount elements in order, so a test can compare the whole contents with one
// expectation.
std::vector<int32_t> Values(const fvector& v) {
    std::vector<int32_t> out;
    for (uint32_t i = 0; i < v.nCount; ++i) out.push_back(ValueAt(v, i));
    return out;
}

TEST(Fvector, CreateSetsTheRecord) {
    fvector v{};
    ASSERT_EQ(fvector_createex(&v, 16, 16, 4), 1);
    EXPECT_EQ(v.nElementSize, 16u);
    EXPECT_EQ(v.nCapacity, 16u);
    EXPECT_EQ(v.nCount, 0u);
    EXPECT_EQ(v.nGrowStep, 4u);
    ASSERT_NE(v.pElements, nullptr);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(v.pElements[i], nullptr);
    fvector_clear(&v);
}

// Capacity 4 and grow step 2, so three pushes and one insert fit exactly and the fifth element
// forces one growth.
TEST(Fvector, InsertShiftsAndCopiesElements) {
    fvector v{};
    ASSERT_EQ(fvector_createex(&v, sizeof(int32_t), 4, 2), 1);
    for (int32_t x : {10, 20, 30}) {
        int32_t copy = x;
        ASSERT_EQ(fvector_push_back(&v, &copy), 1);
        // Overwriting the local after the push shows the stored value is the vector's own copy,
        // not the caller's variable.
        copy = -1;  // the vector holds its own copy
    }
    int32_t zero = 5;
    ASSERT_EQ(fvector_insert(&v, 0, &zero), 1);
    EXPECT_EQ(Values(v), (std::vector<int32_t>{5, 10, 20, 30}));
    int32_t mid = 15;
    // The vector already holds 4 of 4 slots, so this insert grows it by the step of 2, giving 6;
    // the later elements shift right by one.
    ASSERT_EQ(fvector_insert(&v, 2, &mid), 1);
    EXPECT_EQ(Values(v), (std::vector<int32_t>{5, 10, 15, 20, 30}));
    EXPECT_EQ(v.nCapacity, 6u);  // grew by its step once

    int32_t bad = 99;
    // An index of nCount + 1 lies past the end: the insert returns 0 and the count stays at 5.
    EXPECT_EQ(fvector_insert(&v, v.nCount + 1, &bad), 0);
    EXPECT_EQ(v.nCount, 5u);
    // Index 5 equals nCount, so there is no element there and null comes back.
    EXPECT_EQ(fvector_getelement(&v, 5), nullptr);
    fvector_clear(&v);
    EXPECT_EQ(v.pElements, nullptr);
    EXPECT_EQ(v.nCapacity, 0u);
    EXPECT_EQ(v.nCount, 0u);
    EXPECT_EQ(v.nElementSize, 0u);
    EXPECT_EQ(v.nGrowStep, 0u);
    fvector_clear(&v);  // a vector without slots is left alone
}

TEST(Fvector, GrowthFromCapacityZeroAndStepZero) {
    const struct {
        uint32_t capacity, step, inserts, finalCapacity;
    } cases[] = {
        {0, 3, 1, 3},  // the first insert grows by the step
        {0, 3, 7, 9},
        {2, 0, 5, 5},  // a step of 0 still makes room, one slot at a time
        {0, 0, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.capacity << "/" << c.step);
        fvector v{};
        ASSERT_EQ(fvector_createex(&v, sizeof(int32_t), c.capacity, c.step), 1);
        for (uint32_t i = 0; i < c.inserts; ++i) {
            int32_t x = static_cast<int32_t>(i);
            ASSERT_EQ(fvector_push_back(&v, &x), 1);
        }
        EXPECT_EQ(v.nCount, c.inserts);
        EXPECT_EQ(v.nCapacity, c.finalCapacity);
        for (uint32_t i = 0; i < c.inserts; ++i) EXPECT_EQ(ValueAt(v, i), static_cast<int32_t>(i));
        fvector_clear(&v);
    }
}

TEST(Fvector, SlotHelpers) {
    // Every slot starts pointing at the array itself, so slots the helpers leave untouched can be
    // told apart from cleared ones.
    void* a[4] = {&a, &a, &a, &a};
    // Only the first 3 slots are set to null; a[3] keeps its old value.
    fvector_init_elementaddr(a, 3);
    EXPECT_EQ(a[0], nullptr);
    EXPECT_EQ(a[2], nullptr);
    EXPECT_EQ(a[3], &a);
    int x, y;
    void* src[2] = {&x, &y};
    fvecotr_copy_elementaddr(a, src, 2);
    EXPECT_EQ(a[0], &x);
    EXPECT_EQ(a[1], &y);
    // Copying a[0..1] onto a[1..2] must act like memmove: each slot receives the old value of its
    // source, not one already overwritten.
    fvecotr_copy_elementaddr(a + 1, a, 2);  // overlapping
    EXPECT_EQ(a[1], &x);
    EXPECT_EQ(a[2], &y);
}

// A list built by hand (the module has no insert), recording what its callbacks free.
struct ListFixture {
    // The callbacks are plain functions with no context argument, so they reach the running test's
    // log through this static; the LinkedList fixture sets it in SetUp and clears it in TearDown.
    static std::vector<std::string>* log;
    LINKEDLIST list{};
    std::vector<LINKEDLISTITEM*> items;

    static void FreeItem(void* p) {
        log->push_back("item");
        delete static_cast<LINKEDLISTITEM*>(p);
    }
    static void FreeData(void* p) {
        log->push_back(*static_cast<std::string*>(p));
        delete static_cast<std::string*>(p);
    }

    // Appends each name at the tail, initialising the item as {list, data, next, prev}. With
    // callbacks off, the list gets null free functions and the test must delete items and data
    // itself.
    explicit ListFixture(std::vector<std::string> names, bool callbacks = true) {
        LINKEDLIST_reset(&list, callbacks ? FreeItem : nullptr, callbacks ? FreeData : nullptr);
        for (auto& n : names) {
            auto* item = new LINKEDLISTITEM{&list, new std::string(n), nullptr, list.pTail};
            if (list.pTail) list.pTail->pNext = item;
            else list.pHead = item;
            list.pTail = item;
            ++list.nCount;
            items.push_back(item);
        }
    }

    // Walks through the public accessors rather than the fields, so those accessors are checked as
    // well.
    std::vector<std::string> Walk() const {
        std::vector<std::string> out;
        for (auto* it = LINKEDLIST_getHead(&list); it; it = LINKEDLISTITEM_getNext(it)) {
            out.push_back(*static_cast<std::string*>(LINKEDLISTITEM_getData(it)));
        }
        return out;
    }
};
std::vector<std::string>* ListFixture::log = nullptr;

class LinkedList : public ::testing::Test {
protected:
    void SetUp() override { ListFixture::log = &log; }
    void TearDown() override { ListFixture::log = nullptr; }
    std::vector<std::string> log;
};

TEST_F(LinkedList, RemoveHeadTailMiddleAndOnly) {
    const struct {
        int index;
        std::vector<std::string> rest;
        const char* head;
        const char* tail;
    } cases[] = {
        {0, {"b", "c"}, "b", "c"},
        {1, {"a", "c"}, "a", "c"},
        {2, {"a", "b"}, "a", "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        log.clear();
        ListFixture f({"a", "b", "c"});
        // The name is copied before removal because the data callback deletes the string it points
        // to.
        std::string removed = *static_cast<std::string*>(f.items[c.index]->pData);
        LINKEDLIST_remove(f.items[c.index]);
        EXPECT_EQ(f.Walk(), c.rest);
        EXPECT_EQ(LINKEDLIST_size(&f.list), 2u);
        EXPECT_EQ(*static_cast<std::string*>(f.list.pHead->pData), c.head);
        EXPECT_EQ(*static_cast<std::string*>(f.list.pTail->pData), c.tail);
        EXPECT_EQ(f.list.pHead->pPrev, nullptr);
        EXPECT_EQ(f.list.pTail->pNext, nullptr);
        EXPECT_EQ(f.list.pTail->pPrev, f.list.pHead);
        EXPECT_EQ(f.list.pHead->pNext, f.list.pTail);
        EXPECT_EQ(log, (std::vector<std::string>{removed, "item"}));  // data first, then the item
        // Frees the two remaining items through the callbacks before the next case builds a new
        // list.
        LINKEDLIST_clear(&f.list);
    }

    log.clear();
    ListFixture only({"x"});
    LINKEDLIST_remove(only.items[0]);
    EXPECT_EQ(only.list.pHead, nullptr);
    EXPECT_EQ(only.list.pTail, nullptr);
    EXPECT_EQ(LINKEDLIST_size(&only.list), 0u);
}

TEST_F(LinkedList, ClearPassesEveryItemThroughTheCallbacks) {
    ListFixture f({"a", "b", "c"});
    LINKEDLIST_clear(&f.list);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "item", "b", "item", "c", "item"}));
    EXPECT_EQ(f.list.pHead, nullptr);
    EXPECT_EQ(f.list.pTail, nullptr);
    EXPECT_EQ(LINKEDLIST_size(&f.list), 0u);
    // On an empty list, clear calls no callback, so the log stays at six entries.
    LINKEDLIST_clear(&f.list);  // empty: nothing happens
    EXPECT_EQ(log.size(), 6u);
}

TEST_F(LinkedList, WithoutCallbacksItemsAreOnlyUnlinked) {
    ListFixture f({"a", "b"}, false);
    LINKEDLISTITEM* a = f.items[0];
    std::string* data = static_cast<std::string*>(a->pData);
    // Without callbacks, remove only unlinks: it clears pList and pNext but leaves pData for the
    // caller.
    LINKEDLIST_remove(a);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(a->pList, nullptr);
    EXPECT_EQ(a->pNext, nullptr);
    EXPECT_EQ(a->pData, data);  // the caller still owns it
    EXPECT_EQ(f.Walk(), (std::vector<std::string>{"b"}));
    delete data;
    delete a;
    LINKEDLISTITEM* b = f.items[1];
    // b's string is deleted before clear because a clear without callbacks frees neither data nor
    // item; b itself is deleted afterwards.
    delete static_cast<std::string*>(b->pData);
    LINKEDLIST_clear(&f.list);
    delete b;
}

TEST_F(LinkedList, ItemInNoListIsClearedWithoutCallbacks) {
    int data = 0, other = 0;
    // pNext and pPrev point at an int, not at a real item. With pList null, remove only zeroes
    // pData, pNext and pPrev and calls no callback.
    LINKEDLISTITEM loose{nullptr, &data, reinterpret_cast<LINKEDLISTITEM*>(&other), reinterpret_cast<LINKEDLISTITEM*>(&other)};
    LINKEDLIST_remove(&loose);
    EXPECT_EQ(loose.pData, nullptr);
    EXPECT_EQ(loose.pNext, nullptr);
    EXPECT_EQ(loose.pPrev, nullptr);
    EXPECT_TRUE(log.empty());
    // A null item is accepted and nothing happens.
    LINKEDLIST_remove(nullptr);
}

}  // namespace
