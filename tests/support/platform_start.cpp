/*
 * Starts the platform layer for tests through InitializeAppEx with the shell's startup records,
 * switching sound output off first. SpareProject writes a small event project, once per process,
 * into a temporary directory that lives as long as the process. StartPlatformWith puts that
 * project's path into the sound record whenever the named event file is not a regular file in the
 * bundle area. StartPlatformWithSound and GameSoundConf let a test pass a sound record of its own
 * with no such fallback.
 */
#include "support/platform_start.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "host/host_sound.h"
#include "platform/RZ_helper.h"
#include "platform/RZ_kernel.h"
#include "shell/startup_records.h"
#include "support/sound_fixture.h"

namespace testsupport {

namespace {

// A small sound project of the process's own, for tests whose bundle has none; its full path is
// short enough for the sound record's name field.
const std::string& SpareProject() {
    // Both statics are made on the first call only. The directory outlives every test, so the
    // returned path stays valid for the whole run.
    static ShortTempDir dir;
    static const std::string path = [] {
        WriteSoundProject(dir.path(), "t.fev", {{"SE", "a"}, {"BGM", "b"}});
        return dir.path() + "/t.fev";
    }();
    return path;
}

bool IsFile(const std::string& path) {
    struct stat st;
    // An empty path, a failed stat, a directory or any other non-regular file all count as
    // missing.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int StartPlatform(uint64_t version1, uint64_t version2) {
    StartupRecords r = MakeStartupRecords(nullptr, 960, 640, version1, version2);
    return StartPlatformWith(r);
}

int StartPlatformWith(StartupRecords& r) {
    if (!IsFile(GetExistFullPathName(r.sound.eventFile, RZ_AREA_BUNDLE))) {
        // The field is zeroed and at most its size minus one is copied, so the name always ends in
        // a null. A longer path is cut short.
        std::memset(r.sound.eventFile, 0, sizeof r.sound.eventFile);
        std::strncpy(r.sound.eventFile, SpareProject().c_str(), sizeof r.sound.eventFile - 1);
    }
    // Output is chosen before InitializeAppEx so that the sound system starts on it.
    host::sound_output_set(host::SOUND_OUTPUT_NONE);  // tests play nowhere, on any clock
    return InitializeAppEx(nullptr, &r.graphic, &r.sound, &r.app);
}

int StartPlatformWithSound(RZ_SoundConf* sound) {
    StartupRecords r = MakeStartupRecords(nullptr, 960, 640);
    host::sound_output_set(host::SOUND_OUTPUT_NONE);
    return InitializeAppEx(nullptr, &r.graphic, sound, &r.app);
}

RZ_SoundConf GameSoundConf(const char* project) {
    RZ_SoundConf sound = MakeStartupRecords(nullptr, 960, 640).sound;
    // As above, the project name is copied into a zeroed field and always null-terminated.
    std::memset(sound.eventFile, 0, sizeof sound.eventFile);
    std::strncpy(sound.eventFile, project, sizeof sound.eventFile - 1);
    return sound;
}

}  // namespace testsupport
