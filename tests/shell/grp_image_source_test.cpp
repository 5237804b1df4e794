// Reading an image file of the Documents area or a bundle resource into one block, and what
// each missing piece answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/host_paths.h"
#include "platform/RZ_kernel.h"
#include "shell/grp_image_source.h"
#include "support/temp_dir.h"

namespace {

// Builds a temporary home and app area with a Documents file, an empty Documents file and a bundle
// resource, all under fresh paths for each test.
class ImageSource : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/app"));
        tmp.write("home/Documents/pic.png", "document bytes");
        // The empty file backs the case that answers 0 rather than an error.
        tmp.write("home/Documents/empty.png", "");
        tmp.write("app/res.png", "resource bytes");
    }
    testsupport::TempDir tmp;
};

TEST_F(ImageSource, FilesAndResourcesAreReadWhole) {
    struct {
        const char* name;
        int64_t source;
        std::string bytes;
    } cases[] = {
        {"pic.png", GRP_IMAGE_SOURCE_FILE, "document bytes"},
        {"res.png", GRP_IMAGE_SOURCE_RESOURCE, "resource bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t* block = nullptr;
        int64_t size = 0;
        ASSERT_EQ(GRP_ReadImageSource(c.name, c.source, &block, &size), 1);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(block), static_cast<size_t>(size)), c.bytes);
        // The block belongs to the caller, who releases it with the kernel's free.
        RZ_knlFree(block);
    }
}

// Every failing case must reset both outputs, even though they start as non-null and non-zero
// values.
TEST_F(ImageSource, MissingDataAndBadSourcesLeaveNothing) {
    struct {
        const char* name;
        int64_t source;
        int32_t result;
    } cases[] = {
        {"none.png", GRP_IMAGE_SOURCE_FILE, -3},       // no such file
        {"res.png", GRP_IMAGE_SOURCE_FILE, -3},        // a resource is no file
        {"none.png", GRP_IMAGE_SOURCE_RESOURCE, -3},   // no such resource
        {"pic.png", 2, -6},                            // not a source
        {nullptr, GRP_IMAGE_SOURCE_FILE, -3},
        {"empty.png", GRP_IMAGE_SOURCE_FILE, 0},       // nothing to read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "null");
        // Block 1 and size 5 show the call writes null and 0 on failure instead of leaving the
        // outputs as they were.
        uint8_t* block = reinterpret_cast<uint8_t*>(1);
        int64_t size = 5;
        EXPECT_EQ(GRP_ReadImageSource(c.name, c.source, &block, &size), c.result);
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(size, 0);
    }
}

}  // namespace
