// The readers of the engine's settings files, and their writers' round trip.
//
// Input: a mode byte, then the file. The mode's low seven bits (modulo 3) pick appinfo.dat,
// init.dat or environment.inf. appinfo.dat and init.dat end in three check bytes (scrambled sum,
// start, plain sum); unless bit 7 is set the target computes the two sums over the given bytes
// before the reader sees them, so that the fuzzer reaches what lies past the check.
//
// Checked: a read that fails leaves the settings and the pool as they were; a file that was read
// is written back, and reading that gives the same settings.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/i_appinfo.h"
#include "engine/i_encrypt.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "host/host_paths.h"
#include "host/host_settings.h"
#include "support/fuzz_home.h"
#include "touch/vp_control.h"

namespace {

constexpr uint32_t kTrailer = 3;
const char* const kFiles[3] = {"appinfo.dat", "init.dat", "environment.inf"};

// The pass phrase each scrambled file is keyed with.
const char* PhraseOf(int which) {
    return which == 0 ? UTIL_GetPhoneNumber() : host::setting(host::kSettingInitPhrase).c_str();
}

// Puts the two sums of the check bytes over the scrambled bytes, keeping the stored start.
void FixCheck(std::vector<uint8_t>& file, const char* phrase) {
    if (file.size() < 1 + kTrailer) return;
    const uint32_t n = static_cast<uint32_t>(file.size() - kTrailer);
    std::vector<uint8_t> plain(file);
    ENCRYPT_Process2(plain.data(), n, 1, phrase);  // deciphers in place whatever the check says
    uint32_t scrambled = 0, unscrambled = 0;
    for (uint32_t i = 0; i < n; ++i) {
        scrambled += file[i];
        unscrambled += plain[i];
    }
    file[n] = static_cast<uint8_t>(scrambled);
    file[n + 2] = static_cast<uint8_t>(unscrambled);
}

// The settings one file holds, as the readers leave them.
struct Settings {
    uint8_t etcInfo, smsApprove;
    ORIGINALDISPLAY_INFO display;
    uint8_t env[APPINFO_ENV_SIZE];

    static Settings Now() {
        Settings s{};
        s.etcInfo = APPINFO_nEtcInfo;
        s.smsApprove = APPINFO_bSMSApprove;
        s.display = OriginalDisplay_Info;
        std::memcpy(s.env, envInfoData, sizeof s.env);
        return s;
    }
    bool operator==(const Settings& o) const {
        return etcInfo == o.etcInfo && smsApprove == o.smsApprove && display.nIndex == o.display.nIndex &&
               display.nWidth == o.display.nWidth && display.nHeight == o.display.nHeight &&
               display.fScaleX == o.display.fScaleX && display.fScaleY == o.display.fScaleY &&
               std::memcmp(env, o.env, sizeof env) == 0;
    }
};

// Settings that no file of the input gives, so that a failed read that touched them shows.
void Mark() {
    APPINFO_nEtcInfo = 0xA5;
    APPINFO_bSMSApprove = 1;
    OriginalDisplay_Info = ORIGINALDISPLAY_INFO{7, 1, 2, 3.0f, 4.0f};
    std::memset(envInfoData, 0xC3, sizeof envInfoData);
}

bool Load(int which) {
    switch (which) {
    case 0: return APPINFO_Load();
    case 1: return InitInfo_Load();
    default: return ReadEnvInfoFromFile();
    }
}

bool Save(int which) {
    switch (which) {
    case 0: return APPINFO_Save();
    case 1: return InitInfo_Save();
    default: return WriteEnvInfoAtFile();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static VPOBJECT controls[sizeof gVpControl / sizeof gVpControl[0]];
    static const bool saved = (std::memcpy(controls, gVpControl, sizeof controls), true);
    (void)saved;
    if (size == 0 || size > 4096) return 0;
    const int which = (data[0] & 0x7F) % 3;
    fuzzsupport::FreshHome();
    fuzzsupport::FreshPool();
    std::strcpy(UTIL_pPhoneNumber, "01045671234");
    std::vector<uint8_t> file(data + 1, data + size);
    if (which < 2 && (data[0] & 0x80) == 0) FixCheck(file, PhraseOf(which));
    fuzzsupport::WriteHomeFile(std::string("Documents/") + kFiles[which], file.data(), file.size());

    Mark();
    const Settings before = Settings::Now();
    const fuzzsupport::PoolBlocks pool = fuzzsupport::PoolInUse();
    const bool read = Load(which);
    fuzzsupport::ExpectPoolAsBefore(pool, kFiles[which]);
    if (!read) {
        if (!(Settings::Now() == before)) __builtin_trap();  // a refused file changed the settings
    } else {
        if (which == 2) {
            // Onto the live pad controls and back into the block: the same bytes.
            const Settings block = Settings::Now();
            LoadEnvInfoVPad();
            SaveEnvInfoVPad();
            if (!(Settings::Now() == block)) __builtin_trap();
            // The pad's objects made from the layout, and the direction pad's triangles over its
            // hit rectangle at points of the file's.
            VP_ObjectInit();
            const VPOBJECT& pad = gVpControl[VP_PAD];
            for (size_t i = 0; i + 4 <= file.size() && i < 64; i += 4) {
                const int32_t px = static_cast<int16_t>(file[i] | file[i + 1] << 8);
                const int32_t py = static_cast<int16_t>(file[i + 2] | file[i + 3] << 8);
                const int32_t d = VP_CheckPad(pad.x, pad.y, pad.hitW, pad.hitH, px, py);
                if (d < -1 || d > 3) __builtin_trap();
            }
        }
        const Settings got = Settings::Now();
        if (!Save(which)) __builtin_trap();
        Mark();
        if (!Load(which) || !(Settings::Now() == got)) __builtin_trap();
        fuzzsupport::ExpectPoolAsBefore(pool, kFiles[which]);
    }
    fuzzsupport::ExpectWritesInsideHome(kFiles[which]);
    std::memcpy(gVpControl, controls, sizeof controls);
    MEM_Reset();
    APPINFO_Reset();
    UTIL_Reset();
    host::paths_reset();
    return 0;
}
