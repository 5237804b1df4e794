/*
 * Exercises ResourceManager's table of files over a temporary home and app directory. The fixture
 * points the host paths at a fresh temp dir, writes two files under app, and builds a manager
 * through ResourceManager::init. The tests check several things: add returns a stable numeric id
 * per name and reports the file size through its out parameter; find, findInformation, remove and
 * removeAll agree on which ids are live; initialize binds a package path resolved under the app
 * directory. Two tests run threads against one manager, and a last test checks that PackageDecoder
 * and MemoryManager hold nothing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/host_paths.h"
#include "platform/ResourceManager.h"
#include "support/temp_dir.h"

namespace {

// Gives each test a fresh manager over its own directory. The app directory holds title.png with 5
// bytes and pack.dat with 4 bytes.
class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        // The paths are set before init because relative names given to add and initialize resolve
        // under the app directory, as the path checks below show.
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/app"));
        tmp.write("app/title.png", "12345");
        tmp.write("app/pack.dat", "pack");
        // The manager owns the pointer init returns, and init runs only after both files exist.
        manager.reset(ResourceManager::init());
        ASSERT_NE(manager, nullptr);
    }
    // Resets the host paths so the next test's paths_init starts clean.
    void TearDown() override { host::paths_reset(); }

    testsupport::TempDir tmp;
    std::unique_ptr<ResourceManager> manager;
};

TEST_F(Resources, AddingTheSameFileAgainKeepsItsIdAndUpdatesItsRecord) {
    uint64_t size = 0;
    // Ids start at 1 on a fresh manager, and size receives the file length: 5 for "12345".
    uint32_t id = manager->add("title.png", &size);
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(size, 5u);
    auto info = manager->findInformation(id);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name(), "title.png");
    EXPECT_EQ(info->path(), tmp.path() + "/app/title.png");
    EXPECT_FALSE(info->isPackageResource());
    EXPECT_EQ(info->size(), 5u);
    // A file outside a package has offset and length 0; only size carries its byte count.
    EXPECT_EQ(info->offset(), 0u);
    EXPECT_EQ(info->length(), 0u);

    // Rewriting the file with 10 bytes and adding the same name again returns the same id, while
    // the record's size follows the file from 5 to 10.
    tmp.write("app/title.png", "1234567890");
    EXPECT_EQ(manager->add("title.png", &size), id);
    EXPECT_EQ(size, 10u);
    auto updated = manager->findInformation(id);
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->size(), 10u);
    // The path stays the same, and the count stays 1 because no second entry was made.
    EXPECT_EQ(updated->path(), info->path());
    EXPECT_EQ(manager->count(), 1u);
    // A new name takes the next id, 2.
    EXPECT_EQ(manager->add("pack.dat", &size), 2u);
    EXPECT_EQ(manager->count(), 2u);
}

TEST_F(Resources, RemovedIdsAreNotFoundAndANewAddGetsANewId) {
    uint64_t size = 0;
    uint32_t id = manager->add("title.png", &size);
    // find returns the id itself when it is live and 0 otherwise, so find(0) also gives 0.
    EXPECT_EQ(manager->find(id), id);
    EXPECT_EQ(manager->find(0), 0u);
    EXPECT_EQ(manager->remove(77), 1);  // nothing to remove: nothing changes
    EXPECT_EQ(manager->count(), 1u);
    // After the removal the id is gone from both lookups and the count drops to 0.
    EXPECT_EQ(manager->remove(id), 1);
    EXPECT_EQ(manager->find(id), 0u);
    EXPECT_FALSE(manager->findInformation(id));
    EXPECT_EQ(manager->count(), 0u);
    // Re-adding a removed name gives a fresh id rather than the old one.
    uint32_t again = manager->add("title.png", &size);
    EXPECT_NE(again, id);
    EXPECT_EQ(manager->find(again), again);

    manager->add("pack.dat", &size);
    // removeAll empties the table but, as the next add shows, does not restart the id numbering.
    manager->removeAll();
    EXPECT_EQ(manager->count(), 0u);
    EXPECT_GT(manager->add("pack.dat", &size), again);  // removed names take new ids
}

TEST_F(Resources, MissingFilesAndArguments) {
    // size starts at 99 so the test can see that a failing add leaves it alone.
    uint64_t size = 99;
    // A missing file, a null name and a null size pointer each return id 0 and add no record.
    EXPECT_EQ(manager->add("absent.png", &size), 0u);
    EXPECT_EQ(size, 99u);  // untouched
    EXPECT_EQ(manager->add(nullptr, &size), 0u);
    EXPECT_EQ(manager->add("title.png", nullptr), 0u);
    EXPECT_EQ(manager->count(), 0u);
}

TEST_F(Resources, PackageBindingAndUninitialize) {
    // initialize with null still returns 1 and binds no package.
    EXPECT_EQ(manager->initialize(nullptr), 1);
    EXPECT_EQ(manager->packagePath(), "");
    // A relative package name resolves under the app directory.
    EXPECT_EQ(manager->initialize("pack.dat"), 1);
    EXPECT_EQ(manager->packagePath(), tmp.path() + "/app/pack.dat");
    uint64_t size = 0;
    manager->add("title.png", &size);
    manager->add("pack.dat", &size);
    // uninitialize clears the table; the checks that follow show what it keeps and what it resets.
    manager->uninitialize();
    EXPECT_EQ(manager->count(), 0u);
    EXPECT_EQ(manager->packagePath(), tmp.path() + "/app/pack.dat");  // the binding stays
    EXPECT_EQ(manager->add("pack.dat", &size), 1u);                    // ids start again
    // Binding another package also empties the table: the record added just before is gone.
    EXPECT_EQ(manager->initialize("/some/full/path.pak"), 1);          // a full path as it is
    EXPECT_EQ(manager->packagePath(), "/some/full/path.pak");
    EXPECT_EQ(manager->count(), 0u);
    // A relative name whose file is missing under the app directory returns 0.
    EXPECT_EQ(manager->initialize("missing.pak"), 0);
}

TEST_F(Resources, ThreadsShareTheTables) {
    // Forty files r0..r39 of i bytes each, so every name has its own size and r0 is empty.
    for (int i = 0; i < 40; ++i) tmp.write("app/r" + std::to_string(i), std::string(i, 'x'));
    std::vector<std::thread> threads;
    std::vector<std::vector<uint32_t>> ids(4);
    // Four threads each own ten names: thread t takes r(10t) to r(10t+9). Each adds its names over
    // 20 rounds and removes them after rounds 4, 9 and 14, so ids change while the other threads
    // read and write the shared tables.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round)
                for (int i = t * 10; i < t * 10 + 10; ++i) {
                    uint64_t size = 0;
                    uint32_t id = manager->add(("r" + std::to_string(i)).c_str(), &size);
                    // Only the ids from the last round are kept, and no removal follows round 19,
                    // so these 40 records stay.
                    if (round == 19) ids[t].push_back(id);
                    // Any record found must carry the size that add just reported for it, even
                    // while other threads change the table.
                    if (auto info = manager->findInformation(id)) {
                        EXPECT_EQ(info->size(), size);
                    }
                    if (round % 5 == 4 && round < 19) manager->remove(id);
                }
        });
    for (auto& t : threads) t.join();
    std::set<uint32_t> unique;
    for (auto& v : ids) unique.insert(v.begin(), v.end());
    // Forty distinct ids and a count of forty show that no two names shared an id and that no
    // removed record lingered.
    EXPECT_EQ(unique.size(), 40u);
    EXPECT_EQ(manager->count(), 40u);
}

TEST_F(Resources, ARecordHandedOutStaysWhileAnotherThreadRemovesAndReAdds) {
    uint64_t size = 0;
    const uint32_t id = manager->add("title.png", &size);
    // info is held across a removal made on another thread; the record it points to must stay
    // readable afterwards.
    auto info = manager->findInformation(id);
    ASSERT_TRUE(info);
    std::thread([&] { manager->remove(id); }).join();
    EXPECT_EQ(info->name(), "title.png");
    EXPECT_EQ(info->path(), tmp.path() + "/app/title.png");
    EXPECT_EQ(info->size(), 5u);

    // Readers go through the records while another thread removes and adds them again.
    for (int i = 0; i < 8; ++i) tmp.write("app/r" + std::to_string(i), std::string(i + 1, 'x'));
    std::atomic<bool> done{false};
    // The changer adds each name 200 times and removes it on even rounds, so records keep
    // appearing and disappearing.
    std::thread changer([&] {
        for (int round = 0; round < 200; ++round)
            for (int i = 0; i < 8; ++i) {
                uint64_t ignored = 0;
                const uint32_t added = manager->add(("r" + std::to_string(i)).c_str(), &ignored);
                if (round % 2 == 0) manager->remove(added);
            }
        done = true;
    });
    std::thread reader([&] {
        // The reader polls ids 1..1000 until the changer is done. Every record it gets must be
        // whole: a two-character name whose digit gives the size, e.g. r3 has 4 bytes.
        while (!done)
            for (uint32_t look = 1; look <= 1000; ++look)
                if (auto seen = manager->findInformation(look)) {
                    const std::string& name = seen->name();
                    ASSERT_EQ(name.size(), 2u);
                    EXPECT_EQ(seen->size(), static_cast<uint64_t>(name[1] - '0' + 1)) << name;
                }
    });
    changer.join();
    reader.join();
}

TEST(ResourceShells, PackageDecoderAndMemoryManagerHoldNothing) {
    // PackageDecoder's init and getVersion return null, and MemoryManager accepts its calls but
    // adds, finds, counts and removes nothing.
    EXPECT_EQ(PackageDecoder::init(), nullptr);
    EXPECT_EQ(PackageDecoder::getVersion("x"), nullptr);
    std::unique_ptr<MemoryManager> memory(MemoryManager::init());
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->initialize(), 1);
    int block = 0;
    EXPECT_EQ(memory->add(&block, 1), 0);
    EXPECT_EQ(memory->find(1), 0);
    EXPECT_EQ(memory->count(), 0);
    EXPECT_EQ(memory->remove(1), 0);
    memory->uninitialize();
}

}  // namespace
