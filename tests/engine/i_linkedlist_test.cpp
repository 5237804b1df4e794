// The linked list with free callbacks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/i_linkedlist.h"

namespace {
// A list built by hand (the module has no insert), recording what its callbacks free.
struct ListFixture {
    // Static because the callbacks are plain function pointers with no context; the `LinkedList`
    // fixture points it at its own vector for each test and nulls it afterwards.
    static std::vector<std::string>* log;
    LINKEDLIST list{};
    std::vector<LINKEDLISTITEM*> items;

    // Records `"item"` before deleting, so the log shows the item is freed after its data.
    static void FreeItem(void* p) {
        log->push_back("item");
        delete static_cast<LINKEDLISTITEM*>(p);
    }
    static void FreeData(void* p) {
        log->push_back(*static_cast<std::string*>(p));
        delete static_cast<std::string*>(p);
    }

    // Items are aggregate-initialised in the order `pList`, `pData`, `pNext`, `pPrev`, each new
    // one linked after the current tail.
    explicit ListFixture(std::vector<std::string> names, bool callbacks = true) {
        LINKEDLIST_reset(&list, callbacks ? FreeItem : nullptr, callbacks ? FreeData : nullptr);
        for (auto& n : names) {
            auto* item = new LINKEDLISTITEM{&list, new std::string(n), nullptr, list.pTail};
            // The first item becomes the head; later ones hang off the old tail.
            if (list.pTail) list.pTail->pNext = item;
            else list.pHead = item;
            list.pTail = item;
            // `nCount` is kept in step by hand, since the items bypass the module.
            ++list.nCount;
            items.push_back(item);
        }
    }

    // Uses only the public accessors, so it follows the links the module itself reads.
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
    // Each case builds a fresh a, b, c list; removing index 1, for example, must leave a linked
    // straight to c in both directions.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        log.clear();
        ListFixture f({"a", "b", "c"});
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
        // Frees the two remaining items through the callbacks, so nothing leaks from one case into
        // the next.
        LINKEDLIST_clear(&f.list);
    }

    log.clear();
    // Removing the sole item must null both head and tail.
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
    // Three data entries plus three item entries make six, and a clear on an empty list adds none.
    LINKEDLIST_clear(&f.list);  // empty: nothing happens
    EXPECT_EQ(log.size(), 6u);
}

TEST_F(LinkedList, WithoutCallbacksItemsAreOnlyUnlinked) {
    // Without callbacks, the test itself deletes each string and item; b's string must be freed
    // before the clear, which will not free it.
    ListFixture f({"a", "b"}, false);
    LINKEDLISTITEM* a = f.items[0];
    std::string* data = static_cast<std::string*>(a->pData);
    LINKEDLIST_remove(a);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(a->pList, nullptr);
    EXPECT_EQ(a->pNext, nullptr);
    EXPECT_EQ(a->pData, data);  // the caller still owns it
    EXPECT_EQ(f.Walk(), (std::vector<std::string>{"b"}));
    delete data;
    delete a;
    LINKEDLISTITEM* b = f.items[1];
    delete static_cast<std::string*>(b->pData);
    LINKEDLIST_clear(&f.list);
    delete b;
}

TEST_F(LinkedList, ItemInNoListIsClearedWithoutCallbacks) {
    int data = 0, other = 0;
    // A loose item in no list: remove resets its data and links without running any callback.
    LINKEDLISTITEM loose{nullptr, &data, reinterpret_cast<LINKEDLISTITEM*>(&other), reinterpret_cast<LINKEDLISTITEM*>(&other)};
    LINKEDLIST_remove(&loose);
    EXPECT_EQ(loose.pData, nullptr);
    EXPECT_EQ(loose.pNext, nullptr);
    EXPECT_EQ(loose.pPrev, nullptr);
    EXPECT_TRUE(log.empty());
    // A null item is accepted.
    LINKEDLIST_remove(nullptr);
}

}  // namespace
