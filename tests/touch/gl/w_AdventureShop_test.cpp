// The adventure shop page over shop data filled as the shop connection fills it: tabs and rows,
// the snap to 274, the current tab and an empty tab, the buy pop-up (cancel then another item,
// buying with and without a free bag slot, the bought item kept or taken back), the gem store
// (pages, swipes of 77 and 78 pixels, arrows, card offsets, the English default text), the gem
// buy with and without a connection, the back icon for each way in, hostile shop data under the
// address sanitizer, and pictures of the item store with its pop-up and of both gem pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "touch/gl/touch_fixture.h"

#include "engine/i_exceldata.h"
#include "engine/i_memorytext.h"
#include "engine/main.h"
#include "gamestate/gamestate_wipeout.h"
#include "gamestate/state_game.h"
#include "graphics/w_Graphic.h"
#include "host/host_paths.h"
#include "host/host_png.h"
#include "host/host_trace.h"
#include "online/Network.h"
#include "host/host_settings.h"
#include "support/bundle_images.h"
#include "support/fake_shop.h"
#include "support/save_world.h"
#include "touch/w_AdventureShop.h"
#include "touch/w_MenuList.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "frontend/s_save.h"

namespace {

using touchtest::Draws;
using touchtest::HasBox;

// Item ids used for shop rows. The pouch is also the bag that GiveBag puts in place.
enum { kPouch = 4, kShortSword = 7, kFireEther = 25 };

// One row of store data as the item store's replies fill it: item id, count, price and
// description.
struct Item {
    uint32_t id, count, price;
    const char* text;
};

class AdventureShop : public touchtest::TouchGl {
protected:
    // Loads image units 0 to 4 so the page can draw. It resets every system the page touches and
    // clears isMemorized and isPlaying, which decide the way into the shop. It puts the game in
    // the menu on page 0, and drains the trace so later reads see only the test's own calls.
    void SetUp() override {
        TouchGl::SetUp();
        for (int unit : {0, 1, 2, 3, 4}) IMGSYS_UnitLoad(unit);
        ITEMSYSTEM_Reset();
        ITEMSYSTEM_Create();
        ASSERT_NE(ITEMPOOL_pPool, nullptr);
        ResetGameMenu();
        ADSHOP_Reset();
        Network_Reset();
        INVEN_Initialize();
        isMemorized = 0;
        isPlaying = 0;
        g_LangTypeInfo = 0;
        TouchUIView_Init();
        GAMESTATE_nState = GAMESTATE_GAME_MENU;
        TouchUIView_SetState(0);
        host::trace_take();
    }
    void TearDown() override {
        // The page is closed first so it releases its lists and pop-up before the systems under it
        // are reset.
        TouchUIView_SetState(TOUCHUI_PAGE_CLOSE);
        POPUPMSG_Free();
        POPUPMSG_Reset();
        g_uiView = TOUCHUIVIEW{};
        isMemorized = 0;
        isPlaying = 0;
        g_LangTypeInfo = 0;
        // Gem store texts, fields 0 to 3 for products 0 to 5, are global; emptying them keeps one
        // test's texts out of the next.
        for (int field = 0; field < 4; ++field)
            for (int p = 0; p < 6; ++p) Store_SetInfo(field, p, "");
        // Disconnect before shop.reset so the client is not left on a server that is gone.
        Network_Disonnect();
        Network_Reset();
        shop.reset();
        host::settings_reset();
        ADSHOP_Reset();
        INVEN_Initialize();
        GAMESTATE_Reset();
        LISTBOXPOOL_Reset();
        MENULIST_Reset();
        ITEMSYSTEM_Reset();
        host::trace_take();
        TouchGl::TearDown();
    }

    // A visit to a fake shop server that answers the Connect and leaves every later request
    // unanswered, so the requests the page makes can be read off the server. The Connect reply
    // clears the shop data: connect before filling it.
    void Connect() {
        shop = std::make_unique<testsupport::FakeShop>();
        // Only command 0 gets false from the hook, so only the Connect is answered.
        shop->SetHook([](const testsupport::ShopPacket& p, testsupport::ShopAction*) { return p.command != 0; });
        // The client reads host and port from the settings at connect time, so they point at the
        // fake server on loopback first.
        ASSERT_TRUE(host::settings_set(host::kSettingShopHost, "127.0.0.1"));
        ASSERT_TRUE(host::settings_set(host::kSettingShopPort, std::to_string(shop->port())));
        Network_Connect(0);
        Network_SetNextState(0);
        // State 2 with no reply awaited means the Connect finished. PumpShop fails the test if
        // that never happens.
        ASSERT_TRUE(testsupport::PumpShop(*shop, [] { return Network_GetState() == 2 && g_netWork.awaited < 0; }));
    }
    // The requests of a command the server received so far.
    std::vector<testsupport::ShopPacket> Sent(uint8_t command) {
        // WaitIdle makes sure the requests the page sent just before are all received before they
        // are filtered.
        std::vector<testsupport::ShopPacket> out;
        shop->WaitIdle();
        for (const testsupport::ShopPacket& p : shop->packets())
            if (p.command == command) out.push_back(p);
        return out;
    }
    static std::string Be32(uint32_t v) { return testsupport::Be32(v); }
    std::unique_ptr<testsupport::FakeShop> shop;

    // The shop data as the item store's replies leave it.
    static void Groups(std::initializer_list<const char*> names) {
        // Group ids start at 20, so the second group is 21, the id the tab request carries. A name
        // fills at most NETSTORE_GROUP_NAME bytes.
        int g = 0;
        for (const char* name : names) {
            g_NetStore.groupId[g] = static_cast<int8_t>(20 + g);
            std::strncpy(g_NetStore.groupName[g++], name, NETSTORE_GROUP_NAME);
        }
        g_NetStore.nGroupCount = static_cast<uint8_t>(names.size());
    }
    // Product numbers are 100 plus the row index, so a buy from row 0 sends 100. The text is
    // copied without a terminator; nTextLength carries its length.
    static void Items(const std::vector<Item>& items) {
        for (size_t i = 0; i < items.size(); ++i) {
            NETSTOREITEM& r = g_NetStore.item[i];
            r = NETSTOREITEM{};
            r.nProduct = static_cast<uint32_t>(100 + i);
            r.nItemID = items[i].id;
            r.nCount = items[i].count;
            r.nPrice = items[i].price;
            r.nTextLength = static_cast<uint16_t>(std::strlen(items[i].text));
            std::memcpy(r.text, items[i].text, r.nTextLength);
        }
        g_NetStore.nTotalItem = static_cast<uint32_t>(items.size());
    }
    // Page 10 is the adventure shop.
    static void Open() {
        TouchUIView_SetState(10);
        ASSERT_EQ(TouchUIView_getState(), 10);
    }
    // Each call is one animation frame: row fades need 4 and page scrolls finish within 20.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) SystemMenu_ProcessAdventureShopAnimation();
    }
    // The return value is what the page reports for the event; the tests use it to tell a handled
    // touch from an ignored one.
    static int32_t Touch(int32_t event, int32_t x, int32_t y) { return SystemMenu_HandleAdventureShopTouchEvent(event, x, y); }
    static void Tap(int32_t x, int32_t y) {
        Touch(TOUCHUI_PRESS, x, y);
        Touch(TOUCHUI_RELEASE, x, y);
    }
    // Taps a row and lets its fade run out: the pop-up opens.
    static void OpenRow(int row) {
        // Rows begin at y 74 and are 50 high, so the middle of row 1 is 74 + 50 + 25 = 149. x 200
        // lies inside every row, which span 77 to 402.
        Tap(200, 74 + 50 * row + 25);
        Frames(4);
    }
    // Follows the tab list from its head through pNext, in the order the tabs were built.
    static std::vector<MENULIST*> Tabs() {
        std::vector<MENULIST*> tabs;
        for (MENULIST* t = ADShopListSet.pHead; t != nullptr; t = t->pNext) tabs.push_back(t);
        return tabs;
    }
    static std::vector<std::string> Shop() {
        std::vector<std::string> out;
        // rfind(prefix, 0) == 0 is a prefix test. trace_take also empties the trace, so each call
        // sees only what happened since the last one.
        for (const host::TraceEntry& e : host::trace_take())
            if (e.name.rfind("Network_", 0) == 0 || e.name.rfind("Store_", 0) == 0) out.push_back(e.name);
        return out;
    }
    // Opens the gem store from the item store with the bottom button.
    static void ToGems() {
        // The bottom button at (240, 300) switches stores; adshopState 1 is the gem store.
        Tap(240, 300);
        Frames(4);
        ASSERT_EQ(adshopState, 1u);
    }
    static const IMGLOC* Loc(int unit, int part) { return IMGSYS_GetLoc(unit, part); }
    // Draws of a part centred at (cx, y).
    static bool HasCentred(const Draws& d, int unit, int part, double cx, double y) {
        // The box starts half the part's width left of cx, shifted by the part's offsets. For
        // example, a part 30 wide with ox 0 drawn at cx 100 starts at x 85.
        const IMGLOC* l = Loc(unit, part);
        return l != nullptr && HasBox(d, cx - l->w / 2 + l->ox, y + l->oy, l->w, l->h);
    }
    static bool HasAt(const Draws& d, int unit, int part, double x, double y) {
        const IMGLOC* l = Loc(unit, part);
        return l != nullptr && HasBox(d, x + l->ox, y + l->oy, l->w, l->h);
    }
    // Draws the whole page on a blue-grey clear colour, reads back the 960 by 640 RGBA frame,
    // saves it as a PNG in the build directory, and records the path as a test property.
    void WriteFrame(const std::string& name) {
        glClearColor(0.2f, 0.25f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        GRPX_Start();
        TouchUIView_DrawAdventureShop();
        GRPX_End();
        std::vector<uint8_t> frame;
        ASSERT_TRUE(display->read_pixels(frame));
        ASSERT_EQ(frame.size(), 960u * 640u * 4u);
        const std::string path = testsupport::BuildDir() + "/" + name;
        std::string error;
        EXPECT_TRUE(host::png_write_rgba(path, frame.data(), 960, 640, &error)) << error;
        RecordProperty(name, path);
    }
    // Without a pouch in the first bag slot, the bag has no free slot for a purchase.
    void GiveBag() { INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(kPouch); }
};

// Two groups still give five tabs; the missing ones have empty names. Tab i starts at 54 + 74 * i
// and is 74 wide.
TEST_F(AdventureShop, TheGroupsBecomeTabsAndTheFirstGroupsItemsRows) {
    Groups({"Potions", "Gear"});
    Items({{kShortSword, 1, 30, "A blade."}, {kFireEther, 5, 12, "Burns."}, {kPouch, 1, 4294967295u, "Holds."}});
    Open();
    const std::vector<MENULIST*> tabs = Tabs();
    ASSERT_EQ(tabs.size(), 5u);
    const char* names[5] = {"Potions", "Gear", "", "", ""};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(tabs[i]->pName, names[i]);
        EXPECT_EQ(tabs[i]->rect.x1, 54 + 74 * i);
        EXPECT_EQ(tabs[i]->rect.width, 74);
    }
    EXPECT_EQ(curList, tabs[0]);
    ASSERT_EQ(tabs[0]->nCount, 3u);
    int i = 0;
    for (const MENUNODE* n = tabs[0]->pHead; n != nullptr; n = n->pNext, ++i) {
        EXPECT_EQ(n->rect.x1, 77);
        EXPECT_EQ(n->rect.y1, 74 + 50 * i);
        EXPECT_EQ(n->rect.width, 325);
        // nData[2] is the row's index into the store items; nData[0] holds the price.
        EXPECT_EQ(n->nData[2], static_cast<uint32_t>(i));
    }
    EXPECT_EQ(GetLastNode(tabs[0])->nData[0], 4294967295u) << "a price is unsigned";
    // Every tab is drawn and the current one again on top.
    const Draws d = Record([] { SystemMenuAdventureShop_DrawTapMenu(); SystemMenuAdventureShop_DrawFocusTapMenu(); });
    const IMGLOC* tab = Loc(9, 7);
    ASSERT_NE(tab, nullptr);
    // Counts draws of the tab picture at y 13 with the picture's width. A tab is drawn 10 pixels
    // left of its rectangle, so tab 0 appears at 44.
    auto drawsAt = [&](int x) {
        return std::count_if(d.begin(), d.end(), [&](const touchtest::Draw& e) {
            const uitest::Quad q = uitest::QuadOf(e);
            return std::abs(q.x - x) < 0.6 && std::abs(q.y - 13) < 0.6 && std::abs(q.w - tab->w) < 0.6;
        });
    };
    EXPECT_EQ(drawsAt(44), 2) << "the current tab twice";
    for (int t = 1; t < 5; ++t) EXPECT_EQ(drawsAt(54 + 74 * t - 10), 1) << t;
}

TEST_F(AdventureShop, TwoRowsDraggedUpSnapSoTheLastRowEndsAt274) {
    Groups({"Potions"});
    Items({{kShortSword, 1, 30, "A"}, {kFireEther, 1, 10, "B"}});
    Open();
    Touch(TOUCHUI_PRESS, 200, 100);
    Touch(TOUCHUI_MOVE, 200, 95);
    // The press at 100 and the move to 95 are two distinct points, which is when dragging begins.
    EXPECT_EQ(isScrolled, 1) << "the second distinct point starts the drag";
    Touch(TOUCHUI_MOVE, 200, 75);
    // The drag is measured from 95, where it began, not from the press at 100: 95 - 75 = 20, so
    // row 0 moves from 74 to 54.
    ASSERT_EQ(curList->pHead->rect.y1, 54);
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(Touch(TOUCHUI_RELEASE, 200, 75), 1);
    Frames(10);
    EXPECT_EQ(GetLastNode(curList)->rect.y2, 274);
    // Two rows of 50 ending at 274 put the first row at 174, so releasing pulls the list down past
    // where the drag left it.
    EXPECT_EQ(curList->pHead->rect.y1, 174);
    EXPECT_EQ(isScrolled, 0);
    EXPECT_EQ(itemPopup.bOpen, 0) << "a drag opens no item";
}

TEST_F(AdventureShop, TabsAskForTheirGroupOnlyWhenAnotherGroupIsThere) {
    Connect();
    Groups({"Potions", "Gear"});
    Items({{kShortSword, 1, 30, "A"}});
    Open();
    const std::vector<MENULIST*> tabs = Tabs();
    host::trace_take();
    // A press on the current tab returns 0 and neither reloads its rows nor sends a group request.
    EXPECT_EQ(Touch(TOUCHUI_PRESS, 54 + 30, 30), 0) << "the current tab";
    EXPECT_EQ(tabs[0]->nCount, 1u) << "is not reloaded";
    EXPECT_TRUE(Sent(61).empty());

    EXPECT_EQ(Touch(TOUCHUI_PRESS, 54 + 74 + 30, 30), 1);
    EXPECT_EQ(curList, tabs[1]);
    EXPECT_EQ(tabs[0]->pHead, nullptr) << "the old tab's rows are freed";
    const std::vector<testsupport::ShopPacket> sent = Sent(61);
    ASSERT_EQ(sent.size(), 1u);
    // The request body is the group id, then the page number 0.
    EXPECT_EQ(sent[0].body, Be32(21) + Be32(0)) << "the second group's first page";
    // The group's items arrive.
    Items({{kFireEther, 3, 7, "B"}, {kPouch, 1, 2, "C"}});
    // Arriving items are added to the current tab, the one switched to above.
    TouchUIView_AddAdventureShopItemList();
    EXPECT_EQ(tabs[1]->nCount, 2u);

    // A tab without a group asks for nothing and shows four dimmed empty rows.
    EXPECT_EQ(Touch(TOUCHUI_PRESS, 54 + 74 * 3 + 30, 30), 1);
    EXPECT_EQ(Sent(61).size(), 1u);
    const Draws d = Record([] { SystemMenuAdventureShop_DrawItems(); });
    const IMGLOC* row = Loc(9, 9);
    ASSERT_NE(row, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(HasAt(d, 9, 9, 77, 74 + 50 * i)) << i;
    ASSERT_FALSE(d.empty());
    // Alpha below 65536, the value for full opacity in the recorded fixed-point colour, shows the
    // empty rows are dimmed.
    EXPECT_LT(d[0].color[3], 65536) << "dimmed";
}

TEST_F(AdventureShop, ARowOpensItsPopupAfterItsFadeAndCancelThenAnotherItemShowsTheNewText) {
    Groups({"Potions"});
    Items({{kShortSword, 1, 30, "A short blade."}, {kFireEther, 5, 12, "Burns a foe.&NStacks up to twenty."}});
    Open();
    // (200, 100) lies in row 0, which spans 74 to 124. The row's fade must end before the pop-up
    // opens.
    Tap(200, 100);
    EXPECT_EQ(isValidTouchEvent, 0) << "touches wait for the row's action";
    // While the fade runs, the tab press is ignored and returns 0.
    EXPECT_EQ(Touch(TOUCHUI_PRESS, 54 + 74 + 30, 30), 0);
    Frames(4);
    ASSERT_EQ(itemPopup.bOpen, 1);
    EXPECT_EQ(isValidTouchEvent, 1);
    EXPECT_EQ(g_NetStore.nSelectedItem, 0u);
    EXPECT_EQ(adShopItem.nItemID, static_cast<uint32_t>(kShortSword));
    EXPECT_STREQ(adShopItem.pDesc, "A short blade.");
    ASSERT_NE(itemPopup.pButton, nullptr);
    ASSERT_NE(itemPopup.pButton->pNext, nullptr);
    const int32_t firstHeight = itemPopup.text.nImageHeight;
    // While it is open every touch goes to it: Cancel closes it.
    const ICGRect cancel = itemPopup.pButton->pNext->rect;
    Tap(cancel.origin.x + 10, cancel.origin.y + 10);
    EXPECT_EQ(itemPopup.bOpen, 0);
    EXPECT_EQ(adShopItem.pDesc, nullptr);
    EXPECT_EQ(itemPopup.pButton, nullptr);
    OpenRow(1);
    ASSERT_EQ(itemPopup.bOpen, 1);
    EXPECT_EQ(g_NetStore.nSelectedItem, 1u);
    EXPECT_STREQ(adShopItem.pDesc, "Burns a foe.&NStacks up to twenty.");
    EXPECT_EQ(itemPopup.text.bActive, 1);
    // "&N" breaks the description into two lines, so the text image is taller. The pop-up is the
    // visible text height plus 170.
    EXPECT_GT(itemPopup.text.nImageHeight, firstHeight) << "the control holds the new two-line text";
    EXPECT_EQ(itemPopup.rect.size.height, itemPopup.text.nVisibleHeight + 170);
}

TEST_F(AdventureShop, BuyAsksTheServerOnlyWithAFreeBagSlot) {
    Connect();
    Groups({"Potions"});
    Items({{kShortSword, 1, 30, "A"}});
    Open();
    struct Case {
        const char* name;
        bool bag;
        bool sent;
    } cases[] = {{"a free slot", true, true}, {"no free slot", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INVEN_Initialize();
        if (c.bag) GiveBag();
        POPUPMSG_Free();
        POPUPMSG_Reset();
        OpenRow(0);
        ASSERT_EQ(itemPopup.bOpen, 1);
        // Only the requests added by this tap are counted, since the first case's request stays on
        // the server.
        const size_t before = Sent(62).size();
        const ICGRect buy = itemPopup.pButton->rect;
        Tap(buy.origin.x + 10, buy.origin.y + 10);
        const std::vector<testsupport::ShopPacket> sent = Sent(62);
        EXPECT_EQ(sent.size() - before, c.sent ? 1u : 0u);
        if (sent.size() > before) {
            EXPECT_EQ(sent.back().body, Be32(100)) << "the row's store item id";
        }
        EXPECT_EQ((POPUPMSG_bOn & 1) != 0, !c.sent) << "text 0 in an OK box";
        EXPECT_EQ(itemPopup.bOpen, 1) << "the pop-up stays until Cancel";
        // Closes the pop-up so the next case opens a fresh one.
        SystemMenuAdventureShop_CallbackCancelButton();
    }
}

TEST_F(AdventureShop, ABoughtItemGoesIntoTheBagAndAQuantityTheBagCannotTakeChangesNothing) {
    GiveBag();
    // A save exists before the watch starts, so Written reflects only the save the purchase makes.
    ASSERT_EQ(SAVE_Save(), 1);
    testsupport::SlotWatch slot;
    slot.Start();
    EXPECT_EQ(SystemMenuAdventureShop_CreateItem(kFireEther, 3), 1);
    ASSERT_NE(INVEN_FindItem(kFireEther), nullptr);
    EXPECT_TRUE(slot.Written()) << "the purchase is saved";
    EXPECT_EQ(testsupport::SlotBlock(SAVE_BLOCK_INVENTORY), testsupport::WorldBlock(SAVE_BLOCK_INVENTORY))
        << "the saved bag holds the item";
    // With the Documents folder gone (a file in its place) the save fails: the item is taken out.
    INVEN_Initialize();
    GiveBag();
    const std::string documents = host::app_paths().documents;
    // With a file where the Documents folder should be, the save fails and the bought item is
    // removed again.
    std::filesystem::remove_all(documents);
    { std::ofstream(documents) << "not a folder"; }
    EXPECT_EQ(SystemMenuAdventureShop_CreateItem(kFireEther, 3), 0);
    EXPECT_EQ(INVEN_FindItem(kFireEther), nullptr);
    std::filesystem::remove(documents);
    std::filesystem::create_directories(documents);
    slot.Start();
    INVEN_Initialize();
    GiveBag();
    // Zero, 2^31 and 2^32 - 1 are all refused, leaving the bag and the save untouched.
    for (uint32_t quantity : {0u, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(quantity);
        EXPECT_EQ(SystemMenuAdventureShop_CreateItem(kFireEther, quantity), 0);
        EXPECT_EQ(INVEN_FindItem(kFireEther), nullptr);
    }
    EXPECT_EQ(SystemMenuAdventureShop_CreateItem(0xFFFFFFFFu, 1), 0) << "an id beyond the item table";
    EXPECT_FALSE(slot.Written()) << "nothing bought, nothing saved";
}

TEST_F(AdventureShop, TheQuestionForMoreGemsClosesThePopupAndOpensTheGemStore) {
    Groups({"Potions"});
    Items({{kShortSword, 1, 30, "A"}, {kFireEther, 1, 10, "B"}});
    Open();
    MENULIST* items = curList;
    OpenRow(0);
    ASSERT_EQ(itemPopup.bOpen, 1);
    // Going to the gem store closes the pop-up, frees its description, and remembers the item tab
    // in prevList.
    SystemMenuAdventureShop_GoToTheGemStore(0);
    EXPECT_EQ(itemPopup.bOpen, 0);
    EXPECT_EQ(adShopItem.pDesc, nullptr);
    EXPECT_EQ(adshopState, 1u);
    EXPECT_EQ(curList, &gemList);
    EXPECT_EQ(prevList, items);
    // A second call does not replace prevList with the gem list itself.
    SystemMenuAdventureShop_GoToTheGemStore(0);
    EXPECT_EQ(prevList, items) << "asked again, the list to return to stays the items";
    // Items that arrive meanwhile go to the tab the gem store returns to.
    Items({{kPouch, 1, 2, "C"}});
    // While the gem store is shown, items are added to prevList, so gemList keeps its six
    // products.
    TouchUIView_AddAdventureShopItemList();
    EXPECT_EQ(items->nCount, 1u);
    EXPECT_EQ(gemList.nCount, 6u);
    EXPECT_EQ(curList, &gemList);
}

TEST_F(AdventureShop, TheGemStoreHasTwoPagesTurnedBySwipesOf78Pixels) {
    Groups({"Potions"});
    Items({{kShortSword, 1, 30, "A"}});
    Open();
    MENULIST* items = curList;
    ToGems();
    EXPECT_EQ(prevList, items);
    EXPECT_EQ(curList, &gemList);
    ASSERT_EQ(gemList.nCount, 6u);
    int i = 0;
    for (const MENUNODE* n = gemList.pHead; n != nullptr; n = n->pNext, ++i) {
        EXPECT_EQ(n->id, static_cast<uint32_t>(i));
        // Cards are 157 wide, 159 apart. Three cards make a page of 3 * 159 = 477, the shift
        // between pages.
        EXPECT_EQ(n->rect.x1, 2 + 159 * i);
        EXPECT_EQ(n->rect.y1, 50);
        EXPECT_EQ(n->rect.width, 157);
        EXPECT_EQ(n->rect.height, 202);
    }
    // Pages count from 1.
    EXPECT_EQ(gemStorePageIdx, 1);
    // A swipe of 77 pixels changes nothing.
    EXPECT_EQ(Touch(TOUCHUI_PRESS, 300, 100), 1);
    // 300 to 223 is 77 pixels, one short of a page turn.
    EXPECT_EQ(Touch(TOUCHUI_MOVE, 223, 100), 1);
    Frames(20);
    EXPECT_EQ(gemStorePageIdx, 1);
    EXPECT_EQ(gemList.pHead->rect.x1, 2);
    // 78 to the left goes to page 2, the list moving 477 pixels left in steps.
    EXPECT_EQ(Touch(TOUCHUI_MOVE, 222, 100), 1);
    EXPECT_EQ(gemStorePageIdx, 2);
    EXPECT_GT(gemList.pHead->rect.x1, 2 - 477) << "in steps";
    Frames(20);
    EXPECT_EQ(gemList.pHead->rect.x1, 2 - 477);
    Touch(TOUCHUI_RELEASE, 222, 100);
    // Another left swipe on the last page stays; one to the right goes back.
    Touch(TOUCHUI_PRESS, 300, 100);
    // A 100-pixel left swipe on the last page stays there.
    Touch(TOUCHUI_MOVE, 200, 100);
    Frames(20);
    EXPECT_EQ(gemStorePageIdx, 2);
    Touch(TOUCHUI_PRESS, 200, 100);
    // 200 to 278 is 78 pixels to the right, one page back.
    Touch(TOUCHUI_MOVE, 278, 100);
    Frames(20);
    EXPECT_EQ(gemStorePageIdx, 1);
    EXPECT_EQ(gemList.pHead->rect.x1, 2);
    // The bottom button goes back to the items.
    Tap(240, 300);
    Frames(4);
    EXPECT_EQ(adshopState, 0u);
    EXPECT_EQ(curList, items);
    // Going back to the items frees the gem nodes.
    EXPECT_EQ(gemList.pHead, nullptr);
}

TEST_F(AdventureShop, ArrowsShowOnlyWhereAPageLiesAndNotWhileTheListScrolls) {
    Open();
    ToGems();
    const int32_t W = GRPX_GetScreenWidth();
    auto arrows = [&](bool* left, bool* right) {
        // Pins the global frame counter so the arrows are drawn the same way on every call.
        g_nGlobalFrame = 0;
        const Draws d = Record([] { SystemMenuAdventureShop_DrawPurchaseGem(); });
        *left = HasCentred(d, 2, 51, 15, 140);
        *right = HasCentred(d, 2, 53, W - 15, 140);
    };
    bool left = false, right = false;
    arrows(&left, &right);
    EXPECT_FALSE(left);
    EXPECT_TRUE(right);
    // A press in the right arrow's zone turns the page at once, without a swipe.
    EXPECT_EQ(Touch(TOUCHUI_PRESS, W - 20, 160), 1) << "the right arrow's zone";
    EXPECT_EQ(gemStorePageIdx, 2);
    arrows(&left, &right);
    // Neither arrow is drawn until the scroll ends 20 frames later.
    EXPECT_FALSE(left) << "hidden while the page scrolls";
    EXPECT_FALSE(right);
    Frames(20);
    arrows(&left, &right);
    EXPECT_TRUE(left);
    EXPECT_FALSE(right);
}

TEST_F(AdventureShop, CardsOfTheOuterProductsSitTwentyPixelsInwards) {
    Open();
    ToGems();
    // Card centres are x1 + 157 / 2 with truncation: 2 + 78 = 80, 161 + 78 = 239, 320 + 78 = 398.
    const Draws page1 = Record([] { SystemMenuAdventureShop_DrawPurchaseGem(); });
    // Node centres 80, 239, 398 on page 1 (and the same after the page turn).
    EXPECT_TRUE(HasCentred(page1, 9, 11, 80 + 20, 50)) << "product 0";
    EXPECT_TRUE(HasCentred(page1, 9, 11, 239, 50)) << "product 1";
    EXPECT_TRUE(HasCentred(page1, 9, 11, 398 - 20, 50)) << "product 2";
    Touch(TOUCHUI_PRESS, GRPX_GetScreenWidth() - 20, 160);
    Frames(20);
    const Draws page2 = Record([] { SystemMenuAdventureShop_DrawPurchaseGem(); });
    EXPECT_TRUE(HasCentred(page2, 9, 11, 80 + 20, 50)) << "product 3";
    EXPECT_TRUE(HasCentred(page2, 9, 11, 398 - 20, 50)) << "product 5";
    // The gem picture sits 40 pixels below the card on the same inward-shifted centre.
    EXPECT_TRUE(HasCentred(page2, 12, 3, 80 + 20, 90)) << "its gem picture";
}

TEST_F(AdventureShop, TheEnglishDefaultDescriptionWrapsToAboutAHundredPixelsPlusTwenty) {
    const char* text = "Increases your current Gem by XX";
    const int32_t width = GRPX_GetTextWidthWithFont(text, -1, 1);
    // Estimated line count: the width is split into 100-pixel lines. The wrapped box may be up to
    // 20 pixels wider than an even share, plus 1 for rounding.
    const int32_t lines = width / 100 + 1;
    ASSERT_GE(lines, 2);
    const Draws d = Record([&] { DrawStringWithWidth(text, 240, 100, 100, 1, 2); });
    ASSERT_EQ(d.size(), 1u) << "one text image";
    const uitest::Quad q = uitest::QuadOf(d[0]);
    EXPECT_LE(q.w, width / lines + 20 + 1);
    EXPECT_GE(q.h, 2 * GRPX_GetFontHeight(1));
    EXPECT_NEAR(q.x + q.w / 2, 240, 1.5) << "centred";
}

TEST_F(AdventureShop, AGemBuySendsTheProductWhenConnectedAndReportsTheErrorOtherwise) {
    Open();
    ToGems();
    struct Case {
        const char* name;
        bool connected;
    } cases[] = {{"connected", true}, {"closed", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        POPUPMSG_Free();
        POPUPMSG_Reset();
        if (c.connected) Connect();
        // x = 159 * 1 + 20 + 60 = 239 and y = 192 + 25 = 217 lie on product 1's buy button.
        Tap(159 * 1 + 20 + 60, 192 + 25);  // product 1's button
        EXPECT_EQ(cursor, gemList.pHead->pNext);
        Frames(4);
        if (c.connected) {
            const std::vector<testsupport::ShopPacket> sent = Sent(58);
            ASSERT_EQ(sent.size(), 1u);
            // The body is a 16-bit length of 30 followed by the product identifier.
            EXPECT_EQ(sent[0].body, testsupport::Be16(30) + "com.malvik.velmar3.steel_tier5");
            EXPECT_EQ(g_NetStore.nSelectedGem, 1u);
            EXPECT_FALSE(POPUPMSG_bOn & 1);
        } else {
            EXPECT_STREQ(POPUPMSG_pText, UI_GetTableText(EXCELDATA_TEXTDATABASE, 171)) << "the network error";
        }
        // Disconnecting after each case starts the next one closed. Either way, the cursor is
        // cleared and touches are accepted again.
        Network_Disonnect();
        EXPECT_EQ(cursor, nullptr);
        EXPECT_EQ(isValidTouchEvent, 1);
    }
}

TEST_F(AdventureShop, TheBackIconLeavesTheWayTheShopWasEntered) {
    struct Case {
        const char* name;
        uint8_t memorized, playing;
        int32_t page;
    } cases[] = {
        {"system page", 0, 0, 6},
        {"pad's buy button", 0, 1, TOUCHUI_PAGE_CLOSE},
        {"wipe-out screen", 1, 0, TOUCHUI_PAGE_CLOSE},
    };
    const int32_t W = GRPX_GetScreenWidth();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GAMESTATE_nState = GAMESTATE_GAME_MENU;
        isMemorized = c.memorized;
        isPlaying = c.playing;
        // State 2 marks the shop as connected, so the back icon can be seen closing the connection
        // (state 0).
        Network_SetState(2);
        Open();
        EXPECT_EQ(adshopState, c.memorized ? 1u : 0u) << "the wipe-out screen opens the gem store";
        const Draws d = Record([] { SystemMenuAdventureShop_DrawIcon(); });
        EXPECT_TRUE(HasAt(d, 1, 28, W - 45, 4));
        host::trace_take();
        // (W - 25, 25) lies inside the back icon drawn from (W - 45, 4).
        Tap(W - 25, 25);
        Frames(4);
        EXPECT_EQ(TouchUIView_getState(), c.page);
        EXPECT_EQ(Network_GetState(), 0) << "leaving by the back icon closes the connection";
        EXPECT_EQ(isPlaying, 0);
        EXPECT_EQ(isMemorized, 0);
        if (c.memorized) {
            EXPECT_EQ(GAMESTATE_nState, 33) << "back to the wipe-out screen";
        }
        isMemorized = isPlaying = 0;
    }
}

TEST_F(AdventureShop, TheGemStoreOpenedFromTheItemsHasNoBackIcon) {
    Open();
    ToGems();
    EXPECT_TRUE(Record([] { SystemMenuAdventureShop_DrawIcon(); }).empty());
    // With no icon, the tap leaves the page on 10.
    Tap(GRPX_GetScreenWidth() - 25, 25);
    Frames(4);
    EXPECT_EQ(TouchUIView_getState(), 10);
}

// Shop data a hostile or broken server could leave: the page reads only what lies in the record.
TEST_F(AdventureShop, HostileShopDataChangesNothingOutsideThePage) {
    // Each case fills the record, copies it, and then drives the page through drawing, every tab,
    // the item list and a pop-up. Afterwards it compares the whole record byte for byte, ignoring
    // only nSelectedItem.
    struct Case {
        const char* name;
        void (*fill)();
        uint32_t rows;
        const char* tab0;
        size_t desc;
    } cases[] = {
        {"count 51", [] { g_NetStore.nTotalItem = 51; }, 50, "", 0},
        {"count 2^31", [] { g_NetStore.nTotalItem = 0x80000000u; }, 50, "", 0},
        {"count 2^32 - 1 and prices at the top",
         [] {
             g_NetStore.nTotalItem = 0xFFFFFFFFu;
             for (NETSTOREITEM& r : g_NetStore.item) r.nPrice = r.nCount = r.nItemID = 0xFFFFFFFFu;
             g_NetStore.nGemBalance = 0xFFFFFFFFu;
         },
         50, "", 0},
        {"unended names",
         [] {
             for (auto& name : g_NetStore.groupName) std::memset(name, 'N', NETSTORE_GROUP_NAME);
             g_NetStore.nGroupCount = 255;
             g_NetStore.nTotalItem = 1;
         },
         1, "128N", 0},
        {"an unended name cut inside a character",
         [] {
             std::memset(g_NetStore.groupName[0], 'N', NETSTORE_GROUP_NAME);
             // The two bytes begin a three-byte UTF-8 sequence, so the cut name keeps 126 whole
             // characters.
             std::memcpy(g_NetStore.groupName[0] + 126, "\xE2\x82", 2);  // the first two bytes of a euro sign
             g_NetStore.nGroupCount = 1;
             g_NetStore.nTotalItem = 1;
         },
         1, "126N", 0},
        {"a long description length",
         [] {
             g_NetStore.nTotalItem = 1;
             g_NetStore.item[0].nTextLength = 0xFFFF;
             std::memset(g_NetStore.item[0].text, 'D', NETSTORE_ITEM_TEXT);
         },
         1, "", NETSTORE_ITEM_TEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Network_Reset();
        // Every record starts valid, so only the fields each fill sets are hostile.
        for (NETSTOREITEM& r : g_NetStore.item) {
            r.nItemID = kShortSword;
            r.nCount = 1;
            r.nPrice = 5;
        }
        c.fill();
        const NETSTORE before = g_NetStore;
        Open();
        ASSERT_NE(curList, nullptr);
        EXPECT_EQ(curList->nCount, c.rows);
        std::string tab0 = c.tab0;
        // "128N" and "126N" stand for names of that many 'N's; a name with no terminator is read
        // only up to NETSTORE_GROUP_NAME bytes.
        if (tab0 == "128N") tab0 = std::string(128, 'N');
        if (tab0 == "126N") tab0 = std::string(126, 'N');
        EXPECT_EQ(std::string(ADShopListSet.pHead->pName), tab0);
        // Draw it, scroll to the end, touch every tab and open the first row.
        GRPX_Start();
        TouchUIView_DrawAdventureShop();
        GRPX_End();
        for (int t = 1; t < 5; ++t) Touch(TOUCHUI_PRESS, 54 + 74 * t + 30, 30);
        Touch(TOUCHUI_PRESS, 54 + 30, 30);
        TouchUIView_AddAdventureShopItemList();
        OpenRow(0);
        ASSERT_EQ(itemPopup.bOpen, 1);
        // The description stops at NETSTORE_ITEM_TEXT bytes, whatever nTextLength says.
        EXPECT_EQ(std::strlen(adShopItem.pDesc), c.desc);
        GRPX_Start();
        TouchUIView_DrawAdventureShop();
        GRPX_End();
        SystemMenuAdventureShop_CallbackCancelButton();
        // The page wrote only the selected item; the record is otherwise as the server left it.
        NETSTORE after = g_NetStore;
        after.nSelectedItem = before.nSelectedItem;
        // memcmp compares the whole record, padding included; both copies come from the same
        // record, so only a write by the page can differ.
        EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
        TouchUIView_SetState(0);
    }
}

TEST_F(AdventureShop, GemTextsLongerThan255BytesAreCutOnACharacterBoundary) {
    Open();
    ToGems();
    std::string title;
    while (title.size() < 300) title += "\xC3\xA9";  // e-acute, two bytes each
    std::string split = std::string(200, 'G') + "+" + std::string(200, 'B');
    Store_SetInfo(2, 0, title.c_str());
    Store_SetInfo(3, 0, split.c_str());
    // The split description and the 400-digit price are drawn too, but only the title's box is
    // checked.
    Store_SetInfo(0, 0, std::string(400, '9').c_str());
    Store_SetInfo(3, 1, "16 GEM + 4 Bonus!");
    // The title is drawn from 254 bytes (127 whole characters) of its 300.
    std::string kept;
    while (kept.size() < 254) kept += "\xC3\xA9";
    const Draws d = Record([] { SystemMenuAdventureShop_DrawPurchaseGem(); });
    // The reference draw of the 254 kept bytes gives the box the title must match in the gem
    // page's draws.
    const Draws one = Record([&] { GRPX_DrawStringWithFont(kept.c_str(), 100, 68, 2, 3); });
    ASSERT_EQ(one.size(), 1u);
    const uitest::Quad want = uitest::QuadOf(one[0]);
    EXPECT_TRUE(HasBox(d, want.x, want.y, want.w, want.h)) << "the title cut to whole characters";
}

TEST_F(AdventureShop, PicturesOfTheItemStoreWithItsPopupAndBothGemPages) {
    Groups({"Potions", "Gear", "Scrolls"});
    Items({{kShortSword, 1, 30, "A short blade for a beginner."},
           {kFireEther, 5, 12, "Burns a foe for a while.&NStacks up to twenty."},
           {kPouch, 1, 80, "Holds eight more items."}});
    g_NetStore.nGemBalance = 1234;
    // Six products with a title, a bonus text and a price each, so both gem pages are full.
    for (int p = 0; p < 6; ++p) {
        const std::string title = "Gem box " + std::to_string(p + 1);
        Store_SetInfo(2, p, title.c_str());
        Store_SetInfo(3, p, (std::to_string(16 << p) + " GEM + " + std::to_string(4 << p) + " Bonus!").c_str());
        Store_SetInfo(0, p, ("$" + std::to_string(p * 10 + 1) + ".99").c_str());
    }
    Open();
    // The bag is given after opening, so the pop-up shows a buy with a free slot.
    GiveBag();
    OpenRow(1);
    ASSERT_EQ(itemPopup.bOpen, 1);
    WriteFrame("adventure_shop_items.png");
    SystemMenuAdventureShop_CallbackCancelButton();
    ToGems();
    WriteFrame("adventure_shop_gems_1.png");
    Touch(TOUCHUI_PRESS, GRPX_GetScreenWidth() - 20, 160);
    Frames(20);
    WriteFrame("adventure_shop_gems_2.png");
}

}  // namespace
