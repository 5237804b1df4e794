/*
 * Keeps one temporary folder per process, made on first use through a function-local static. Its
 * "home" subfolder is registered with the host paths, and its Documents, tmp and bundle folders
 * are emptied on request. Targets write their inputs there as files, and afterwards the whole tree
 * is walked so that any entry outside the allowed folders aborts the run. The file also wraps the
 * engine pool (fresh pool, then abort on leftover or changed chain blocks), text table teardown,
 * starting and stopping the software screen, and cutting an input at a separator.
 */
#include "support/fuzz_home.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "graphics/i_font.h"
#include "graphics/i_graphic.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "host/host_paths.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "support/temp_dir.h"
#include "ui/s_ui_control.h"

namespace fuzzsupport {
namespace {

constexpr std::string_view kSeparator = "@part@";

// The static is built on the first call and shared by every later input of the process.
testsupport::TempDir& Root() {
    static testsupport::TempDir root;
    return root;
}

const std::string& Home() {
    static const std::string home = Root().path() + "/home";
    return home;
}

// Errors go to the error_code and are not reported; removing and then recreating leaves the folder
// empty whether or not it existed.
void Empty(const std::string& folder) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
}

// Truncation matters: a short input must leave no tail of a longer, earlier file.
void Write(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// paths_init runs on every call; if it fails there is no home to work in, so the run aborts.
const std::string& UseFuzzHome() {
    const std::string& home = Home();
    if (!host::paths_init(home, home + "/bundle")) {
        std::fprintf(stderr, "fuzz: cannot make the home folder %s\n", home.c_str());
        std::abort();
    }
    std::error_code ec;
    std::filesystem::create_directories(home + "/bundle", ec);
    return home;
}

// A null data pointer is written as an empty file, whatever size is given.
void WriteHomeFile(const std::string& relative, const uint8_t* data, size_t size) {
    Write(UseFuzzHome() + "/" + relative,
          std::string_view(reinterpret_cast<const char*>(data), data != nullptr ? size : 0));
}

// Library is left as it is; only these three folders start each input empty.
void FreshHome() {
    const std::string& home = UseFuzzHome();
    Empty(home + "/Documents");
    Empty(home + "/tmp");
    Empty(home + "/bundle");
}

// No folder is created here, so the bundle folder must already exist (made by UseFuzzHome or
// FreshHome).
void PutBundle(const std::string& name, std::string_view bytes) { Write(Home() + "/bundle/" + name, bytes); }

// Documents is created only by FreshHome, so it must run first.
void PutDocument(const std::string& name, std::string_view bytes) { Write(DocumentPath(name), bytes); }

std::string DocumentPath(const std::string& name) { return Home() + "/Documents/" + name; }

// Walks from the temp root, not from home, so stray files beside home are caught too. The appended
// "/" stops a sibling such as "Documents2" from counting as inside "Documents".
void ExpectWritesInsideHome(const char* reader) {
    const std::filesystem::path root = Root().path();
    const std::filesystem::path home = root / "home";
    const std::filesystem::path allowed[] = {home / "Documents", home / "Library", home / "tmp", home / "bundle"};
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string p = it->path().string();
        bool inside = p == home.string();
        for (const std::filesystem::path& a : allowed) {
            const std::string as = a.string();
            if (p == as || p.rfind(as + "/", 0) == 0) inside = true;
        }
        if (!inside) {
            std::fprintf(stderr, "fuzz: %s wrote %s, outside the home's folders\n", reader, p.c_str());
            std::abort();
        }
    }
}

void FreshPool() {
    MEM_Reset();
    MEM_Create();
}

// Both the chain count and the used byte total must be zero.
void ExpectPoolEmpty(const char* reader) {
    if (MEM_nCurChainCnt == 0 && MEM_nUsedPoolSize == 0) return;
    std::fprintf(stderr, "fuzz: %s left %d pool blocks (%u bytes) in use\n", reader, MEM_nCurChainCnt,
                 MEM_nUsedPoolSize);
    std::abort();
}

// Follows the nNext links from MEM_nChainUsed and stops at an out-of-range index or after
// MEM_CHAIN_COUNT entries, so a cyclic chain cannot loop forever. For example, the links 2 → 0 →
// -1 yield two pairs.
PoolBlocks PoolInUse() {
    PoolBlocks blocks;
    for (int32_t i = MEM_nChainUsed; i >= 0 && i < static_cast<int32_t>(MEM_CHAIN_COUNT) &&
                                     blocks.size() < static_cast<size_t>(MEM_CHAIN_COUNT);
         i = MEM_pChainPool[i].nNext)
        blocks.emplace_back(MEM_pChainPool[i].nStart, MEM_pChainPool[i].nSize);
    return blocks;
}

// The whole lists are compared, so the same count with a moved or resized block still aborts.
void ExpectPoolAsBefore(const PoolBlocks& before, const char* reader) {
    const PoolBlocks now = PoolInUse();
    if (now == before) return;
    std::fprintf(stderr, "fuzz: %s changed the pool: %zu blocks in use before, %zu after\n", reader, before.size(),
                 now.size());
    std::abort();
}

void FreeTextTables() {
    MEMORYTEXT_Destroy();
    EXCELDATA_FreeMemoryText(&MEMORYTEXT_pData_E, &MEMORYTEXT_nRecordCount_E);
    MEMORYTEXT_Reset();
    SGL_SetLanguage(0);
}

// Renderer set 6 is installed together with the CPU frame buffer. The font pointer is cleared so
// that no font survives from an earlier input.
void OpenScreen() {
    RZ_grpResetTable();
    if (InitializeRendererFunctions(6) != 1 || RZ_cpufbInstall(RZ_CPUFB_DEFAULT_WIDTH, RZ_CPUFB_DEFAULT_HEIGHT) != 1 ||
        GRP_Initialize() != 1) {
        std::fprintf(stderr, "fuzz: the software screen cannot start\n");
        std::abort();
    }
    COLOR_Initialize();
    FONT_pFontData = nullptr;
    FONT_nFontSize = 0;
}

void CloseScreen() {
    FONT_pFontData = nullptr;
    FONT_nFontSize = 0;
    GRP_MainFrameBuffer = GRP_BackFrameBuffer = 0;
    RZ_cpufbReset();
    RZ_grpResetTable();
}

// The loop leaves room for the tail. With max_parts 2, "a@part@b@part@c" gives "a" and "b@part@c".
// A max_parts of 0 or 1 gives the whole input as one part. The views point into data.
std::vector<std::string_view> SplitParts(const uint8_t* data, size_t size, size_t max_parts) {
    std::vector<std::string_view> parts;
    std::string_view rest(reinterpret_cast<const char*>(data), data != nullptr ? size : 0);
    while (parts.size() + 1 < max_parts) {
        // memmem, so that the fuzzer learns the separator from the comparison.
        const void* at = memmem(rest.data(), rest.size(), kSeparator.data(), kSeparator.size());
        if (at == nullptr) break;
        const size_t n = static_cast<const char*>(at) - rest.data();
        parts.push_back(rest.substr(0, n));
        rest.remove_prefix(n + kSeparator.size());
    }
    parts.push_back(rest);
    return parts;
}

}  // namespace fuzzsupport
