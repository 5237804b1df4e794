// The velmar program as a user starts it: bad arguments, bad files in HOME and a damaged bundle
// are refused with one "velmar:" line on standard error and a non-zero status, nothing written
// in Documents; a normal run prints only "velmar:" lines and keeps the engine's log in
// HOME/Library/Logs/velmar.log (on standard error too with --verbose).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/fake_gateway.h"
#include "support/fake_shop.h"
#include "support/map_writer.h"
#include "support/temp_dir.h"
#include "support/bundle_images.h"
#include "support/velmar_process.h"

namespace {

using testsupport::BuildDir;

using Outcome = testsupport::VelmarOutcome;
using testsupport::RunVelmar;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every line velmar printed is its own, and none carries a control character.
void ExpectOnlyVelmarLines(const std::string& text) {
    for (const std::string& line : Lines(text)) {
        EXPECT_EQ(line.rfind("velmar: ", 0), 0u) << line;
        for (unsigned char c : line) EXPECT_GE(c, 0x20) << line;
    }
}

// One start velmar refuses. The run gets the defaults but those named in drop, then args: "--home
// {dir}/home --bundle {bundle} --headless --virtual-clock --frames 3"; in args, "{dir}" stands for
// the row's temp folder. files are written under the temp folder first; a file under "bundle/" is written over
// a copy of the sample bundle (CopySampleBundle), and {bundle} is that copy whenever one was made.
struct BadStart {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> files;
    int status;
    std::vector<std::string> words;  // each on standard error
    // More damage done to the temp folder before the run; false skips the row.
    std::function<bool(const testsupport::TempDir&)> prepare = nullptr;
    bool installs = false;         // the start gets as far as writing its settings and packs into Documents
    std::vector<std::string> env;  // NAME=VALUE put into velmar's environment
    std::vector<std::string> drop;   // default options left out
    std::vector<std::string> unset;  // variables taken out of velmar's environment
};

// Copies the sample bundle into the temp folder (once); the run then uses the copy.
void CopySampleBundle(const testsupport::TempDir& dir) {
    std::error_code ec;
    if (!std::filesystem::exists(dir.file("bundle"), ec))
        std::filesystem::copy(BuildDir() + "/bundle", dir.file("bundle"), std::filesystem::copy_options::recursive);
}

std::string Replaced(std::string text, const std::string& dir) {
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
    return text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Noise(size_t size) {
    std::string bytes(size, '\0');
    uint32_t seed = 76;
    for (char& b : bytes) b = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    return bytes;
}

// A row's damage to the copy of the sample bundle: name's bytes changed by damage (the file is
// taken out when damage gives nullopt).
std::function<bool(const testsupport::TempDir&)> Damage(
    std::vector<std::pair<std::string, std::function<std::optional<std::string>(std::string)>>> files) {
    return [files](const testsupport::TempDir& dir) {
        CopySampleBundle(dir);
        for (const auto& [name, damage] : files) {
            const std::optional<std::string> bytes = damage(ReadFile(dir.file("bundle/" + name)));
            std::filesystem::remove(dir.file("bundle/" + name));
            if (bytes) dir.write("bundle/" + name, *bytes);
        }
        return true;
    };
}

const std::vector<BadStart>& BadStarts() {
    const auto missing = [](std::string) -> std::optional<std::string> { return std::nullopt; };
    const auto halved = [](std::string b) -> std::optional<std::string> { return b.substr(0, b.size() / 2); };
    const auto noise = [](std::string b) -> std::optional<std::string> { return Noise(b.size()); };
    const auto flipped = [](std::string b) -> std::optional<std::string> {
        if (b.size() > 40) b[40] = static_cast<char>(b[40] ^ 0x10);
        return b;
    };
    const auto a_byte_short = [](std::string b) -> std::optional<std::string> { return b.substr(0, b.size() - 1); };
    const auto a_byte_more = [](std::string b) -> std::optional<std::string> { return b + "x"; };
    const auto short_noise = [](std::string) -> std::optional<std::string> { return Noise(300); };
    // A whole map.dat whose town, where a new game starts, holds no map: the start takes it, and
    // select on the title enters the game.
    const auto without_town = [](std::string) -> std::optional<std::string> {
        const testsupport::Bytes file =
            testsupport::MapFile(testsupport::MapDirectory({{}, testsupport::MapRecord(6, 5).Build()}));
        return std::string(file.begin(), file.end());
    };
    const char* source = std::getenv("VELMAR_SOURCE_DIR");
    const std::string town_walk = std::string(source != nullptr ? source : ".") + "/tests/scripts/town_walk.txt";
    static const std::vector<BadStart> rows = {
        // --frames and --dump-every: a plain whole number from 1 to 2^31 - 1.
        {"no frames", {"--frames", "0"}, {}, 2, {"--frames", "1 to 2147483647", "'0'"}},
        {"empty frames", {"--frames", ""}, {}, 2, {"--frames", "1 to 2147483647", "''"}},
        {"frames past 32 bits", {"--frames", "4294967297"}, {}, 2, {"--frames", "'4294967297'"}},
        {"frames past 64 bits", {"--frames", "99999999999999999999999"}, {}, 2, {"--frames", "'99999999999999999999999'"}},
        {"frames one past the largest", {"--frames", "2147483648"}, {}, 2, {"--frames", "'2147483648'"}},
        {"negative frames", {"--frames", "-5"}, {}, 2, {"--frames", "'-5'"}},
        {"signed frames", {"--frames", "+5"}, {}, 2, {"--frames", "'+5'"}},
        {"frames with a blank", {"--frames", " 7"}, {}, 2, {"--frames", "' 7'"}},
        {"frames as a float", {"--frames", "1e3"}, {}, 2, {"--frames", "'1e3'"}},
        {"frames without a value", {"--frames"}, {}, 2, {"--frames needs a value"}},
        {"no dump interval", {"--dump-every", "0"}, {}, 2, {"--dump-every", "'0'"}},
        // --dump: a folder frames can be written into.
        {"dump at a file", {"--dump", "{dir}/frames.png"}, {{"frames.png", "x"}}, 2, {"--dump", "frames.png", "not a folder"}},
        {"dump under a file", {"--dump", "{dir}/frames.png/run"}, {{"frames.png", "x"}}, 2, {"--dump", "frames.png/run"}},
        {"dump under a system folder", {"--dump", "/proc/velmar-frames"}, {}, 2, {"--dump", "/proc/velmar-frames"}},
        // A folder no file can be made in, even by root, whom a permission test lets through.
        {"dump into a system folder", {"--dump", "/proc"}, {}, 2, {"velmar: cannot make a file in the frame folder '/proc' (--dump): "}},
        {"empty dump", {"--dump", ""}, {}, 2, {"--dump needs a value"}},
        // --script: a file velmar can read, named with its bytes made printable.
        {"script is a folder", {"--script", "{dir}"}, {}, 2, {"run script", "is a folder"}},
        {"script missing", {"--script", "{dir}/none.txt"}, {}, 2, {"cannot read the run script", "none.txt"}},
        {"script with escapes", {"--script", "{dir}/keys.txt"}, {{"keys.txt", "5 key \x1b[31mred\n"}}, 2,
         {"keys.txt: line 1: unknown key '\\x1b[31mred'"}},
        {"script name with escapes", {"--script", "{dir}/\x1b]0;x\x07.txt"}, {}, 2, {"'", "\\x1b]0;x\\x07.txt'"}},
        // Arguments.
        {"headless and window", {"--window"}, {}, 2, {"--headless and --window cannot be used together"}},
        // --window insists on a display: without one it stops, and nothing but velmar's line is
        // printed (the Wayland library, tried by SDL, complains on standard error by itself).
        {"window without a display", {"--window"}, {}, 1,
         {"velmar: --window needs a display: neither DISPLAY nor WAYLAND_DISPLAY is set\n"}, nullptr, false, {},
         {"--headless"}, {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"}},
        {"window on a display that does not answer", {"--window"}, {}, 1, {"velmar: --window needs a display: no display server answers at DISPLAY=:97 (SDL: "},
         nullptr, false, {"DISPLAY=:97"}, {"--headless"}, {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"}},
        {"window on a Wayland display that does not answer", {"--window"}, {}, 1,
         {"velmar: --window needs a display: no display server answers at WAYLAND_DISPLAY=velmar-none (SDL: "}, nullptr,
         false, {"WAYLAND_DISPLAY=velmar-none"}, {"--headless"}, {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"}},
        {"unknown argument", {"--fast\x07"}, {}, 2, {"unknown argument '--fast\\x07'"}},
        // --bundle: a folder velmar may read.
        {"bundle missing", {"--bundle", "{dir}/none"}, {}, 1, {"bundle folder", "none' does not exist", "make run"}},
        // A folder without the game's data and sound project holds no bundle: velmar names it and
        // says what to do.
        {"no bundle in the home", {}, {}, 1,
         {"velmar: the bundle folder '{dir}/home/bundle' does not exist: name a built bundle with --bundle", "make run"},
         nullptr, false, {}, {"--bundle"}},
        {"bundle of other files", {"--bundle", "{dir}/other"}, {{"other/pictures/lake.jpg", "x"}, {"other/map.dat", "x"}}, 1,
         {"velmar: the bundle folder '{dir}/other' holds no game bundle (neither game.dat nor Velmar_Dresk.fev): name a "
          "built bundle with --bundle (make build makes build/bundle), or play with make run\n"}},
        {"empty home bundle", {}, {{"home/bundle/.keep", ""}}, 1, {"the bundle folder '{dir}/home/bundle' holds no game bundle"},
         nullptr, false, {}, {"--bundle"}},
        {"bundle is a file", {"--bundle", "{dir}/game.dat"}, {{"game.dat", "x"}}, 1, {"bundle folder", "is not a folder"}},
        {"bundle a link to itself", {"--bundle", "{dir}/loop"}, {}, 1, {"cannot read the bundle folder", "loop"},
         [](const testsupport::TempDir& dir) { return symlink(dir.file("loop").c_str(), dir.file("loop").c_str()) == 0; }},
        // Unreadable for a user; root reads every folder, so the row is skipped under root.
        {"bundle unreadable", {"--bundle", "{dir}/locked/bundle"}, {}, 1, {"cannot read the bundle folder", "Permission denied"},
         [](const testsupport::TempDir& dir) {
             std::filesystem::create_directories(dir.file("locked/bundle"));
             return geteuid() != 0 && chmod(dir.file("locked").c_str(), 0) == 0;
         }},
        {"bundle folder unreadable", {"--bundle", "{dir}/closed"}, {}, 1, {"cannot read the bundle folder", "Permission denied"},
         [](const testsupport::TempDir& dir) {
             std::filesystem::create_directories(dir.file("closed"));
             return geteuid() != 0 && chmod(dir.file("closed").c_str(), 0) == 0;
         }},
        // device.ini: each line a known key = value, each key once, each number within its bounds.
        {"empty country", {}, {{"home/device.ini", "model = iPhone\ncountry =\n"}}, 1,
         {"device.ini:2:", "country is empty"}},
        {"empty language", {}, {{"home/device.ini", "preferred_language =\n"}}, 1,
         {"device.ini:1:", "preferred_language is empty"}},
        {"network kind 9", {}, {{"home/device.ini", "network_kind = 9\n"}}, 1,
         {"device.ini:1:", "network_kind = 9 is outside 1 to 3"}},
        {"network kind -1", {}, {{"home/device.ini", "network_kind = -1\n"}}, 1,
         {"device.ini:1:", "network_kind = -1 is outside 1 to 3"}},
        {"screen too wide", {}, {{"home/device.ini", "screen_width = 46341\nscale = 46341\n"}}, 1,
         {"device.ini:1:", "screen_width = 46341 is outside 1 to 1024: a larger screen is not drawn at the game's frame rate"}},
        {"the largest screen of old", {}, {{"home/device.ini", "screen_width = 4096\nscreen_height = 4096\nscale = 4\n"}}, 1,
         {"device.ini:1:", "screen_width = 4096 is outside 1 to 1024"}},
        {"unknown key", {}, {{"home/device.ini", "# mine\ncolour = red\n"}}, 1, {"device.ini:2:", "unknown key 'colour'"}},
        {"line without =", {}, {{"home/device.ini", "scale 2\n"}}, 1, {"device.ini:1:", "'scale 2' is not a key = value line"}},
        {"key set twice", {}, {{"home/device.ini", "scale = 2\nmodel = iPad\nscale = 1\n"}}, 1,
         {"device.ini:3:", "'scale' is set again (first on line 1)"}},
        {"other audio 2", {}, {{"home/device.ini", "other_audio_playing = 2\n"}}, 1,
         {"device.ini:1:", "other_audio_playing = 2 is outside 0 to 1"}},
        {"device.ini a folder", {}, {{"home/device.ini/x", ""}}, 1, {"cannot read", "device.ini"}},
        // The home folder: the folder that cannot be used and why.
        {"a file for Documents", {}, {{"home/Documents", ""}}, 1,
         {"velmar: cannot use the home folder '{dir}/home': '{dir}/home/Documents' is not a folder\n"}},
        {"a file for Library", {}, {{"home/Library", ""}}, 1, {"'{dir}/home/Library' is not a folder\n"}},
        {"a file for tmp", {}, {{"home/tmp", ""}}, 1, {"'{dir}/home/tmp' is not a folder\n"}},
        {"a file for the home", {"--home", "{dir}/file"}, {{"file", ""}}, 1,
         {"cannot use the home folder '{dir}/file': '{dir}/file' is not a folder\n"}},
        {"a home under a file", {"--home", "{dir}/file/home"}, {{"file", ""}}, 1,
         {"cannot use the home folder '{dir}/file/home': cannot make '{dir}/file/home': Not a directory\n"}},
        // A home where nothing can be made, even by root.
        {"a home in a system folder", {"--home", "/proc/velmar-home"}, {}, 1,
         {"cannot use the home folder '/proc/velmar-home': cannot make '/proc/velmar-home': "}},
        // The bundle.
        // A bundle that lacks one of its files is a damaged bundle, not a missing one.
        {"sound project missing", {}, {}, 1, {"could not start", "'Velmar_Dresk.fev' is not in the bundle"},
         [](const testsupport::TempDir& dir) {
             CopySampleBundle(dir);
             return std::filesystem::remove(dir.file("bundle/Velmar_Dresk.fev"));
         }},
        // Damaged bundle files stop on the loading error screen, naming the file.
        {"game.dat missing", {"--frames", "60"}, {}, 1, {"velmar: game.dat: the file is missing\n"}, Damage({{"game.dat", missing}}), true},
        {"map.dat missing", {"--frames", "60"}, {}, 1, {"velmar: map.dat: the file is missing\n"}, Damage({{"map.dat", missing}}), true},
        {"map.dat truncated", {"--frames", "60"}, {}, 1, {"velmar: map.dat: the file is damaged\n"}, Damage({{"map.dat", halved}}), true},
        {"map.dat random", {"--frames", "60"}, {}, 1, {"velmar: map.dat: the file is damaged\n"}, Damage({{"map.dat", noise}}), true},
        {"map.dat bit-flipped", {"--frames", "60"}, {}, 1, {"velmar: map.dat: the file is damaged\n"}, Damage({{"map.dat", flipped}}), true},
        {"map.dat without the town, entering the game", {"--script", town_walk, "--frames", "120"}, {}, 1,
         {"velmar: map.dat: map 0 could not be loaded\n"}, Damage({{"map.dat", without_town}}), true},
        {"font.fnt missing", {"--frames", "60"}, {}, 1, {"velmar: font.fnt: the file is missing\n"}, Damage({{"font.fnt", missing}}), true},
        {"font.fnt damaged", {"--frames", "60"}, {}, 1, {"velmar: font.fnt: the file is damaged\n"}, Damage({{"font.fnt", a_byte_short}}), true},
        {"game.dat and font.fnt damaged", {"--frames", "60"}, {}, 1, {"velmar: font.fnt: the file is damaged\n"},
         Damage({{"game.dat", short_noise}, {"font.fnt", a_byte_more}}), true},
        // Documents that cannot be written (a folder stands where the install writes; root
        // writes anywhere, so permissions would not do): the run ends on the error screen.
        {"Documents cannot take the pack", {"--frames", "60"}, {{"home/Documents/i_pack.dat.tmp/x", ""}}, 1,
         {"velmar: i_pack.dat: could not be written in Documents\n"}, nullptr, true},
        {"Documents cannot take a copy", {"--frames", "60"}, {{"home/Documents/i_tile.dat.tmp/x", ""}}, 1,
         {"velmar: i_tile.dat: could not be installed"}, nullptr, true},
        {"Documents cannot take the pack, then continue", {"--script", "{dir}/continue.txt", "--frames", "120"},
         {{"home/Documents/i_pack.dat.tmp/x", ""}, {"continue.txt", "60 continue 0\n"}}, 1,
         {"velmar: i_pack.dat: could not be written in Documents\n"}, nullptr, true},
        // The error screen fails the run whatever the script does after it.
        {"game.dat damaged, then a new game", {"--script", "{dir}/newgame.txt", "--frames", "120"},
         {{"newgame.txt", "60 newgame 0\n"}}, 1, {"velmar: game.dat: the file is damaged\n"}, Damage({{"game.dat", noise}}), true},
        {"Title.png damaged, then a new game", {"--script", "{dir}/newgame.txt", "--frames", "120"},
         {{"newgame.txt", "60 newgame 0\n"}}, 1, {"velmar: Title.png: the file is damaged\n"}, Damage({{"Title.png", noise}}), true},
        // No usable system font for text.
        {"no system fonts", {}, {}, 1,
         {"velmar: no usable font for text: cannot open /nonexistent/liberation2/LiberationSans-Regular.ttf",
          "(package fonts-liberation2)", "(package fonts-wqy-microhei)"},
         nullptr, false, {"VELMAR_TEST_FONT_DIR=/nonexistent"}},
    };
    return rows;
}

TEST(VelmarStart, BadInputIsRefusedWithOneLine) {
    for (const BadStart& row : BadStarts()) {
        SCOPED_TRACE(row.what);
        testsupport::TempDir dir;
        for (const auto& [name, bytes] : row.files) {
            if (name.rfind("bundle/", 0) == 0) CopySampleBundle(dir);
            dir.write(name, bytes);
        }
        if (row.prepare && !row.prepare(dir)) continue;
        std::error_code ec;
        const std::string bundle = std::filesystem::exists(dir.file("bundle"), ec) ? dir.file("bundle") : BuildDir() + "/bundle";
        const std::vector<std::vector<std::string>> defaults = {
            {"--home", dir.file("home")}, {"--bundle", bundle}, {"--headless"}, {"--virtual-clock"}, {"--frames", "3"}};
        std::vector<std::string> args;
        for (const std::vector<std::string>& option : defaults)
            if (std::find(row.drop.begin(), row.drop.end(), option[0]) == row.drop.end())
                args.insert(args.end(), option.begin(), option.end());
        for (const std::string& a : row.args) args.push_back(Replaced(a, dir.path()));
        const Outcome run = RunVelmar(dir, args, row.unset, row.env);
        chmod(dir.file("locked").c_str(), 0700);
        chmod(dir.file("closed").c_str(), 0700);

        EXPECT_EQ(run.status, row.status) << run.err;
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        for (const std::string& word : row.words) EXPECT_NE(run.err.find(Replaced(word, dir.path())), std::string::npos) << word << "\n" << run.err;
        ExpectOnlyVelmarLines(run.out);
        ExpectOnlyVelmarLines(run.err);
        // Nothing half written: no pack installed. The promotion image cache's folder stands from
        // before the application starts, empty.
        if (!row.installs) {
            std::filesystem::remove(dir.file("home/Documents/Cache"), ec);  // only when empty
            EXPECT_TRUE(std::filesystem::is_empty(dir.file("home/Documents"), ec) || ec) << "Documents written";
        }
    }
}

// ---- Every file of the bundle replaced by junk ----

// When the game reads a bundle file, and what junk in its place does.
enum class Read {
    kAtStart,  // the loading reads and checks it: junk stops it with one line naming the file, status 1
    kSilent,   // a sound read at every start: junk gives one line naming it, the sound stays silent, status 0
    kLater,    // only some screens, languages or modules read it: named when they read it
};

struct BundleFile {
    const char* pattern;  // a file of the bundle, a folder ending in "/" for every file under it, or a
                          // name beginning ending in "*"
    Read read;
    const char* reader;  // who reads it, for kLater
};

const std::vector<BundleFile>& BundleFiles() {
    static const std::vector<BundleFile> files = {
        {"game.dat", Read::kAtStart, nullptr},
        {"map.dat", Read::kAtStart, nullptr},
        {"font.fnt", Read::kAtStart, nullptr},
        {"memorytext_en.dat", Read::kAtStart, nullptr},
        {"memorytext_e.dat", Read::kAtStart, nullptr},
        {"i_imgfont.dat", Read::kAtStart, nullptr},
        {"i_tile.dat", Read::kAtStart, nullptr},
        {"i_mapfeature.dat", Read::kAtStart, nullptr},
        {"i_sprite0.dat", Read::kAtStart, nullptr},
        {"i_sprite1.dat", Read::kAtStart, nullptr},
        {"i_sprite2.dat", Read::kAtStart, nullptr},
        {"i_sprite3.dat", Read::kAtStart, nullptr},
        {"i_sprite4.dat", Read::kAtStart, nullptr},
        {"i_sprite5.dat", Read::kAtStart, nullptr},
        {"i_sprite6.dat", Read::kAtStart, nullptr},
        {"i_sprite7.dat", Read::kAtStart, nullptr},
        {"i_sprite8.dat", Read::kAtStart, nullptr},
        {"i_sprite9.dat", Read::kAtStart, nullptr},
        // The image units.
        {"UI.png", Read::kAtStart, nullptr},
        {"UI1.png", Read::kAtStart, nullptr},
        {"UI2.png", Read::kAtStart, nullptr},
        {"skillicon.png", Read::kAtStart, nullptr},
        {"Item1.png", Read::kAtStart, nullptr},
        {"Item2.png", Read::kAtStart, nullptr},
        {"Quest.png", Read::kAtStart, nullptr},
        {"Title.png", Read::kAtStart, nullptr},
        {"MainMenu.png", Read::kAtStart, nullptr},
        {"Help.png", Read::kAtStart, nullptr},
        {"Option.png", Read::kAtStart, nullptr},
        {"Hub.png", Read::kAtStart, nullptr},
        {"ADShop.png", Read::kAtStart, nullptr},
        {"ad10xsilver.png", Read::kAtStart, nullptr},
        {"MainMenu_addbtn.png", Read::kAtStart, nullptr},
        {"UI_BUT_RightCancel.png", Read::kAtStart, nullptr},
        {"UI_BUT_Probability.png", Read::kAtStart, nullptr},
        // Read later.
        {"memorytext.dat", Read::kLater, "the start, when the device's preferred language is Korean"},
        {"memorytext_fr.dat", Read::kLater, "the start, when the device's preferred language is French"},
        {"memorytext_jp.dat", Read::kLater, "the start, when the device's preferred language is Japanese"},
        {"memorytext_zhhans.dat", Read::kLater, "the start, when the device's preferred language is simplified Chinese"},
        {"memorytext_zhhant.dat", Read::kLater, "the start, when the device's preferred language is traditional Chinese"},
        {"UI3.png", Read::kLater, "the event scenes and the save slots"},
        {"UI3.pngi", Read::kLater, "the event scenes and the save slots"},
        {"portrait0.png", Read::kLater, "the conversations (portraits)"},
        {"portrait0.pngi", Read::kLater, "the conversations (portraits)"},
        {"portrait1.png", Read::kLater, "the conversations (portraits)"},
        {"portrait1.pngi", Read::kLater, "the conversations (portraits)"},
        {"portrait2.png", Read::kLater, "the conversations (portraits)"},
        {"portrait2.pngi", Read::kLater, "the conversations (portraits)"},
        {"portrait3.png", Read::kLater, "the conversations (portraits)"},
        {"portrait3.pngi", Read::kLater, "the conversations (portraits)"},
        {"portrait4.png", Read::kLater, "the conversations (portraits)"},
        {"portrait4.pngi", Read::kLater, "the conversations (portraits)"},
        {"portrait5.png", Read::kLater, "the conversations (portraits)"},
        {"portrait5.pngi", Read::kLater, "the conversations (portraits)"},
        {"portrait6.png", Read::kLater, "the conversations (portraits)"},
        {"portrait6.pngi", Read::kLater, "the conversations (portraits)"},
        {"portrait7.png", Read::kLater, "the conversations (portraits)"},
        {"portrait7.pngi", Read::kLater, "the conversations (portraits)"},
        {"portrait13.png", Read::kLater, "the conversations (portraits)"},
        {"portrait13.pngi", Read::kLater, "the conversations (portraits)"},
        {"portrait14.png", Read::kLater, "the conversations (portraits)"},
        {"portrait14.pngi", Read::kLater, "the conversations (portraits)"},
        {"worldmap.png", Read::kLater, "the world map"},
        {"worldmap_focus.png", Read::kLater, "the world map"},
        {"worldmap_focus.pngi", Read::kLater, "the world map"},
        {"sns.png", Read::kLater, "the social buttons of the menus"},
        {"sns.pngi", Read::kLater, "the social buttons of the menus"},
        {"Velmar_Dresk.fev", Read::kLater, "the sound system at start"},
        // Sounds: the effects are loaded at start, the title's music plays at every start, the
        // other pieces when their screen or map plays them (silent, one line when first played).
        {"sound/bgm_title.wav", Read::kSilent, nullptr},
        {"sound/bgm_*", Read::kLater, "the screens and maps whose music it is"},
        {"sound/", Read::kSilent, nullptr},
        {"Info.plist", Read::kAtStart, nullptr},
        {"Clause.plist", Read::kLater, "the account module"},
        {"GoogleService-Info.plist", Read::kLater, "the second social sign-in service"},
        {"Hub.plist", Read::kLater, "the hub module"},
        {"Localizable.plist", Read::kLater, "the application's modules"},
        {"Review.plist", Read::kLater, "the review prompt"},
        {"SNS.plist", Read::kLater, "the social buttons"},
        {"Store.plist", Read::kLater, "the purchase module"},
        {"store.plist", Read::kLater, "the item store"},
        {"config.plist", Read::kLater, "the application's modules"},
        {"store/", Read::kLater, "the store stand-in, once copied into HOME/Library"},
        {"pictures/", Read::kLater, "the picture library and the camera, once copied into HOME"},
        {"NRVActiveUserResources.bundle/", Read::kLater, "the account module's pages"},
        {"NRVAppInfoResources_malvik.bundle/", Read::kLater, "the account module's terms pages"},
        {"QuorSocialResources.bundle/", Read::kLater, "the hub's photo and camera screens"},
        {"TindralResource.bundle/", Read::kLater, "the promotion module's pages"},
    };
    return files;
}

// The row of the table a file of the bundle (path under the bundle) falls under, or null.
const BundleFile* RowOf(const std::string& path) {
    for (const BundleFile& f : BundleFiles()) {
        const std::string pattern = f.pattern;
        const bool prefix = pattern.back() == '/' || pattern.back() == '*';
        if (prefix ? path.rfind(pattern.substr(0, pattern.size() - (pattern.back() == '*')), 0) == 0 : path == pattern)
            return &f;
    }
    return nullptr;
}

// The table covers every file of the built bundle; each file the loading reads, replaced by 2,000
// bytes of junk, stops the start on the error screen with one line naming it and status 1. A sound
// read at every start (one file of each such row) gives one line naming it and the run goes on,
// that sound silent.
TEST(VelmarBundle, EveryFileTheLoadingReadsStopsItWhenDamaged) {
    std::vector<std::string> at_start;
    std::map<const BundleFile*, std::string> silent;  // the first file of each silent row, by name
    const std::string bundle = BuildDir() + "/bundle";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(bundle)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = std::filesystem::relative(entry.path(), bundle).string();
        const BundleFile* row = RowOf(path);
        EXPECT_NE(row, nullptr) << path << " is not in the table";
        if (row != nullptr && row->read == Read::kAtStart) at_start.push_back(path);
        if (row != nullptr && row->read == Read::kSilent && (silent[row].empty() || path < silent[row])) silent[row] = path;
    }
    for (const BundleFile& f : BundleFiles()) {
        const std::string pattern = f.pattern;
        EXPECT_TRUE(pattern.back() == '/' || pattern.back() == '*' || std::filesystem::exists(bundle + "/" + pattern)) << pattern;
        if (f.read == Read::kSilent) {
            EXPECT_FALSE(silent[&f].empty()) << pattern;
        }
    }
    for (const auto& [row, path] : silent) {
        SCOPED_TRACE(path);
        testsupport::TempDir dir;
        CopySampleBundle(dir);
        std::filesystem::remove(dir.file("bundle/" + path));
        dir.write("bundle/" + path, Noise(2000));
        const Outcome run = RunVelmar(dir, {"--home", dir.file("home"), "--bundle", dir.file("bundle"), "--headless",
                                            "--virtual-clock", "--frames", "200"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find(path + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("silent"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "velmar: stopped after 200 frames\n");
    }

    // Four starts at a time, each on its own copy of the bundle.
    std::vector<Outcome> outcomes(at_start.size());
    std::vector<std::unique_ptr<testsupport::TempDir>> dirs(at_start.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (size_t i; (i = next++) < at_start.size();) {
                dirs[i] = std::make_unique<testsupport::TempDir>();
                const testsupport::TempDir& dir = *dirs[i];
                CopySampleBundle(dir);
                std::filesystem::remove(dir.file("bundle/" + at_start[i]));
                dir.write("bundle/" + at_start[i], Noise(2000));
                outcomes[i] = RunVelmar(dir, {"--home", dir.file("home"), "--bundle", dir.file("bundle"), "--headless",
                                              "--virtual-clock", "--frames", "60"});
            }
        });
    for (std::thread& t : workers) t.join();
    for (size_t i = 0; i < at_start.size(); ++i) {
        SCOPED_TRACE(at_start[i]);
        const Outcome& run = outcomes[i];
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_EQ(run.err.rfind("velmar: " + at_start[i] + ": ", 0), 0u) << run.err;
        EXPECT_EQ(run.out, "velmar: stopped after 60 frames on the loading error screen\n");
    }
}

// The slot files under the home's Documents, by path, with their bytes.
std::map<std::string, std::string> SaveFiles(const std::string& home) {
    std::map<std::string, std::string> saves;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home + "/Documents"))
        if (entry.is_regular_file() && entry.path().filename().string().rfind("UIDsave", 0) == 0)
            saves[entry.path().string()] = ReadFile(entry.path());
    return saves;
}

// Once the loading has failed, a script's events of every kind are passed over, the first ones a
// new or a continued game: the frames keep showing the error screen, and the slot saved before
// stays as it was.
TEST(VelmarRun, OnTheLoadingErrorScreenNothingButLeavingIsTaken) {
    const char* source = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    testsupport::TempDir saved;
    // The town walk leaves the town at its end, which saves the game in slot 0.
    const Outcome walk = RunVelmar(saved, {"--home", saved.file("home"), "--bundle", BuildDir() + "/bundle", "--headless",
                                           "--virtual-clock", "--frames", "344", "--script",
                                           std::string(source) + "/tests/scripts/town_walk.txt"});
    ASSERT_EQ(walk.status, 0) << walk.err;
    const std::map<std::string, std::string> before = SaveFiles(saved.file("home"));
    ASSERT_EQ(before.size(), 1u);
    // Every other kind of event, after the first one; the error screen shows from frame 20.
    const std::string others =
        "54 alert 0\n55 store ok\n56 web /index.html\n57 tap OK\n58 item 0\n60 key select\n62 touch 240 300\n"
        "64 rotate 3\n66 openurl velmar://open\n68 resign\n69 background\n75 active\n";
    const struct {
        const char* damaged;
        const char* first;
    } rows[] = {
        {"i_tile.dat", "50 newgame 0\n52 continue 0\n"},
        {"i_mapfeature.dat", "50 newgame 3\n"},
        {"map.dat", "50 continue 0\n52 newgame 0\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.damaged);
        testsupport::TempDir dir;
        std::filesystem::copy(saved.file("home"), dir.file("home"), std::filesystem::copy_options::recursive);
        std::filesystem::remove_all(dir.file("home/Library/Logs"));
        Damage({{row.damaged, [](std::string) -> std::optional<std::string> { return Noise(2000); }}})(dir);
        dir.write("script.txt", std::string(row.first) + others);
        const Outcome run = RunVelmar(dir, {"--home", dir.file("home"), "--bundle", dir.file("bundle"), "--headless",
                                            "--virtual-clock", "--frames", "120", "--script", dir.file("script.txt"),
                                            "--dump", dir.file("frames"), "--dump-every", "5"});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.out, "velmar: stopped after 120 frames on the loading error screen\n");
        EXPECT_EQ(run.err, "velmar: " + std::string(row.damaged) + ": the file is damaged\n");
        const std::string error_screen = dir.read("frames/frame00045.png");
        ASSERT_FALSE(error_screen.empty());
        for (int frame = 50; frame <= 120; frame += 5) {
            char file[32];
            std::snprintf(file, sizeof file, "frames/frame%05d.png", frame);
            EXPECT_TRUE(dir.read(file) == error_screen) << file;
        }
        std::map<std::string, std::string> after;
        for (const auto& [path, bytes] : SaveFiles(dir.file("home")))
            after[saved.file("home") + path.substr(dir.file("home").size())] = bytes;
        EXPECT_TRUE(after == before) << "the saved slot changed";
    }
}

// The first frame that cannot be written ends the run with one line naming it and the system's
// reason (libpng's own complaint included in it, never printed by itself), and status 1.
TEST(VelmarRun, TheFirstFrameThatCannotBeWrittenEndsTheRun) {
    const struct {
        const char* what;
        std::function<bool(const testsupport::TempDir&)> block;  // the way frame 30 is blocked
        const char* reason;
    } rows[] = {
        // The frame written onto a full disk.
        {"a full disk",
         [](const testsupport::TempDir& dir) {
             return symlink("/dev/full", dir.file("frames/frame00030.png.tmp").c_str()) == 0;
         },
         ": Write Error (No space left on device)\n"},
        {"a folder in the frame's place",
         [](const testsupport::TempDir& dir) {
             return std::filesystem::create_directories(dir.file("frames/frame00030.png.tmp/x"));
         },
         "frame00030.png.tmp: Is a directory\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        testsupport::TempDir dir;
        std::filesystem::create_directories(dir.file("frames"));
        ASSERT_TRUE(row.block(dir));
        const Outcome run = RunVelmar(dir, {"--home", dir.file("home"), "--bundle", BuildDir() + "/bundle", "--headless",
                                            "--virtual-clock", "--frames", "60", "--dump", dir.file("frames")});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.out, "");
        ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_EQ(run.err.rfind("velmar: the run stops at frame 30: cannot ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(row.reason), std::string::npos) << run.err;
        EXPECT_FALSE(dir.read("frames/frame00015.png").empty());
        EXPECT_FALSE(std::filesystem::exists(dir.file("frames/frame00045.png")));
    }
}

// A normal run says only that it stopped (the sanitized build included: it exits 0 with the
// options the tests use built in); the engine's lines go to the log, and to standard error as
// well with --verbose.
TEST(VelmarRun, PrintsOnlyItsOwnLinesAndKeepsTheLogInAFile) {
    const struct {
        bool verbose;
        int frames;
    } cases[] = {{false, 60}, {true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verbose ? "verbose" : "quiet");
        testsupport::TempDir dir;
        dir.write("home/Library/Logs/velmar.log", "an earlier run's log\n");
        std::vector<std::string> args = {"--home", dir.file("home"), "--bundle", BuildDir() + "/bundle", "--headless",
                                         "--virtual-clock", "--frames", std::to_string(c.frames)};
        if (c.verbose) args.push_back("--verbose");
        const Outcome run = RunVelmar(dir, args, {"ASAN_OPTIONS", "LSAN_OPTIONS"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "velmar: stopped after " + std::to_string(c.frames) + " frames\n");
        const std::string log = dir.read("home/Library/Logs/velmar.log");
        EXPECT_EQ(log.find("an earlier run"), std::string::npos);  // replaced at each start
        EXPECT_NE(log.find(" / init.dat\n"), std::string::npos) << log;  // a fresh home has no settings yet
        std::string engine_lines;  // standard error without velmar's own lines
        for (const std::string& line : Lines(run.err))
            if (line.rfind("velmar: ", 0) != 0) engine_lines += line + "\n";
        EXPECT_EQ(engine_lines, c.verbose ? log : "");
    }
}

// A run that opened the hub's page from the title's invitation ends well: the hub's shared
// instance lets go of its observer while the program exits.
TEST(VelmarRun, ARunThatOpenedTheHubEndsWell) {
    const char* source = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    testsupport::TempDir dir;
    const Outcome run = RunVelmar(dir, {"--home", dir.file("home"), "--bundle", BuildDir() + "/bundle", "--headless",
                                        "--virtual-clock", "--frames", "60", "--script",
                                        std::string(source) + "/tests/scripts/social_signin.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "velmar: stopped after 60 frames\n");
    ExpectOnlyVelmarLines(run.err);
}

// The application resigns in the middle of a walk and becomes active thirty frames' time later:
// no game frame runs in between, the walk goes on, and terminate ends the run well.
TEST(VelmarRun, ResignAndActiveSkipNoFrameAndTerminateEndsTheRun) {
    const char* source = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    testsupport::TempDir dir;
    const Outcome run = RunVelmar(dir, {"--home", dir.file("home"), "--bundle", BuildDir() + "/bundle", "--headless",
                                        "--virtual-clock", "--script", std::string(source) + "/tests/scripts/lifecycle.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The script ends at its frame 260; thirty of its frames passed while the applet slept.
    EXPECT_EQ(run.out, "velmar: stopped after 230 frames\n");
    ExpectOnlyVelmarLines(run.err);
}

// Two runs of one script on the virtual clock draw the same frames: the monsters of the field
// wander by the same random numbers.
TEST(VelmarStart, RunsOnTheVirtualClockRepeatThemselves) {
    const char* source = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    testsupport::TempDir dir;
    std::string frames[2];
    for (int run = 0; run < 2; ++run) {
        const std::string name = "run" + std::to_string(run);
        const Outcome r = RunVelmar(dir, {"--home", dir.file(name), "--bundle", BuildDir() + "/bundle", "--headless",
                                      "--virtual-clock", "--script", std::string(source) + "/tests/scripts/field_wolves.txt",
                                      "--frames", "400", "--dump", dir.file(name + "/frames"), "--dump-every", "400"});
        ASSERT_EQ(r.status, 0) << r.err;
        frames[run] = dir.read(name + "/frames/frame00400.png");
        ASSERT_FALSE(frames[run].empty());
    }
    EXPECT_TRUE(frames[0] == frames[1]);
}


// ---- The terms at boot, against the fake account gateway ----

constexpr const char* kGatewayDid = testsupport::kTermsGatewayDid;

// The "api" of each request the gateway saw, in order.
std::vector<std::string> Apis(const testsupport::FakeGateway& gateway) {
    std::vector<std::string> out;
    for (const auto& r : gateway.requests()) out.push_back(r.api);
    return out;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lowest-case hex MD5 of the text.
std::string Md5(const std::string& text) { return testsupport::FakeGateway::Md5Hex(text); }

TEST(VelmarTerms, TheAgreementPageHoldsTheBootUntilTheUserAgrees) {
    const char* source = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    testsupport::TempDir dir;
    testsupport::FakeGateway gateway(true);
    testsupport::AnswerAsTermsGateway(gateway);
    const std::string home = dir.file("home");
    dir.write("home/settings.ini", "account_gateway_live = " + gateway.host_port() + "\nca_file = " + gateway.ca_file() + "\n");
    const std::string script = std::string(source) + "/tests/scripts/terms_agree.txt";
    const std::vector<std::string> common{"--home", home, "--bundle", BuildDir() + "/bundle", "--headless",
                                          "--virtual-clock", "--frames", "120", "--dump-every", "5"};
    auto args = [&](const std::string& frames) {
        std::vector<std::string> a = common;
        a.insert(a.end(), {"--script", script, "--dump", dir.file(frames)});
        return a;
    };
    std::filesystem::create_directories(dir.file("terms"));
    const Outcome first = RunVelmar(dir, args("terms"));
    ASSERT_EQ(first.status, 0) << first.err;
    ExpectOnlyVelmarLines(first.err);
    EXPECT_EQ(Apis(gateway), (std::vector<std::string>{"get_agreement", "download", "agreement"}));

    // The same boot with default settings: no gateway, no page, the title at its usual frame.
    testsupport::TempDir plain;
    std::filesystem::create_directories(plain.file("frames"));
    const Outcome unasked = RunVelmar(plain, {"--home", plain.file("home"), "--bundle", BuildDir() + "/bundle", "--headless",
                                              "--virtual-clock", "--frames", "120", "--dump-every", "5", "--dump",
                                              plain.file("frames")});
    ASSERT_EQ(unasked.status, 0) << unasked.err;
    EXPECT_EQ(gateway.requests().size(), 3u) << "with default settings nothing is asked";
    // Frame 55: the plain boot shows the title, the terms boot still its loading screen; by frame
    // 120 the terms boot has reached the title as well.
    const std::string plain55 = plain.read("frames/frame00055.png"), terms55 = dir.read("terms/frame00055.png");
    ASSERT_FALSE(plain55.empty());
    ASSERT_FALSE(terms55.empty());
    EXPECT_TRUE(plain55 != terms55) << "the terms boot still loads at frame 55";
    const std::string log = FileText(home + "/Library/Logs/velmar.log");
    EXPECT_NE(log.find("USER_AGREE_SUCCESS"), std::string::npos);
    EXPECT_NE(log.find("ACTIVE_USER_GETDID_SUCCESS"), std::string::npos);

    // The DID is kept enciphered and never logged or printed.
    for (const std::string& text : {log, first.out, first.err}) EXPECT_EQ(text.find(kGatewayDid), std::string::npos);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home + "/Library")) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(FileText(entry.path()).find(kGatewayDid), std::string::npos) << entry.path();
        }
    }

    // A second run knows the device: no page, no "download", and the saves' folder is the one the
    // DID names.
    std::filesystem::create_directories(dir.file("again"));
    const Outcome second = RunVelmar(dir, args("again"));
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(Apis(gateway), (std::vector<std::string>{"get_agreement", "download", "agreement", "get_agreement"}));
    EXPECT_TRUE(dir.read("again/frame00055.png") == plain55) << "the title at its usual frame";
    EXPECT_TRUE(std::filesystem::is_directory(home + "/Documents/" + Md5(kGatewayDid)));
}

// The virtual clock stands while the shop server owes an answer: a shop that answers each request
// late draws the same frames of a visit (the store's pages, a purchase, the way back to play) as a
// quick one, and is not reported as silent.
TEST(VelmarRun, ALateShopServerGivesTheSameFramesAsAQuickOne) {
    const char* source = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    testsupport::TempDir dir;
    std::vector<std::string> runs[2];
    for (int late = 0; late < 2; ++late) {
        SCOPED_TRACE(late ? "late" : "quick");
        testsupport::ShopCatalogue catalogue;
        catalogue.balance = 240;
        catalogue.groups = {testsupport::ShopGroup{1, "Weapons", {{501, 7, 1, 30, "A short blade."}}},
                            testsupport::ShopGroup{2, "Potions", {}}};
        testsupport::FakeShop shop(catalogue);
        if (late) {
            shop.SetHook([](const testsupport::ShopPacket&, testsupport::ShopAction*) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                return false;  // then the usual answer
            });
        }
        const std::string name = late ? "late" : "quick";
        dir.write(name + "/home/settings.ini", "shop_host = 127.0.0.1\nshop_port = " + std::to_string(shop.port()) + "\n");
        // The first visit of the script: the store, the purchase, the back icon.
        const Outcome run = RunVelmar(dir, {"--home", dir.file(name + "/home"), "--bundle", BuildDir() + "/bundle",
                                            "--headless", "--virtual-clock", "--frames", "200", "--dump-every", "5",
                                            "--dump", dir.file(name + "/frames"), "--script",
                                            std::string(source) + "/tests/scripts/shop_visit.txt"});
        ASSERT_EQ(run.status, 0) << run.err;
        ExpectOnlyVelmarLines(run.err);
        EXPECT_EQ(run.err.find("did not answer"), std::string::npos) << run.err;
        EXPECT_EQ(shop.connections(), 1);
        for (int frame = 5; frame <= 200; frame += 5) {
            char file[32];
            std::snprintf(file, sizeof file, "/frames/frame%05d.png", frame);
            runs[late].push_back(dir.read(name + file));
            ASSERT_FALSE(runs[late].back().empty()) << file;
        }
    }
    for (size_t i = 0; i < runs[0].size(); ++i) EXPECT_TRUE(runs[0][i] == runs[1][i]) << "frame " << (i + 1) * 5;
}

// The promotion image cache stands from the start: the account module's requests of a boot go
// through it to the fake gateway untouched, and nothing is written under Documents/Cache/.
TEST(VelmarRun, ThePromotionCacheStandsFromTheStartAndLetsOtherRequestsThrough) {
    const char* source = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    testsupport::TempDir dir;
    testsupport::FakeGateway gateway(true);
    testsupport::AnswerAsTermsGateway(gateway);
    const std::string home = dir.file("home");
    dir.write("home/settings.ini", "account_gateway_live = " + gateway.host_port() + "\nca_file = " + gateway.ca_file() + "\n");
    std::filesystem::create_directories(dir.file("frames"));
    const Outcome run = RunVelmar(dir, {"--home", home, "--bundle", BuildDir() + "/bundle", "--headless", "--virtual-clock",
                                        "--frames", "120", "--dump-every", "5", "--dump", dir.file("frames"), "--script",
                                        std::string(source) + "/tests/scripts/terms_agree.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectOnlyVelmarLines(run.err);
    EXPECT_EQ(Apis(gateway), (std::vector<std::string>{"get_agreement", "download", "agreement"}));
    EXPECT_TRUE(std::filesystem::is_directory(home + "/Documents/Cache"));
    EXPECT_TRUE(std::filesystem::is_empty(home + "/Documents/Cache"));
    EXPECT_NE(FileText(home + "/Library/Logs/velmar.log").find("<Tindral> Tindral local cache enabled."), std::string::npos)
        << "the loads were looked up";
}

// A fresh home gets the bundle's sample pictures as its library and camera stills. The photo-pick
// script, played without a hub, opens the hub's login page from the invitation (which sends
// nothing), its taps find no photo screen and say so in the log, and the run ends cleanly.
TEST(VelmarRun, AFreshHomeGetsTheSamplePicturesAndThePhotoScriptEndsCleanlyWithoutAHub) {
    const char* source = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    testsupport::TempDir dir;
    const std::string home = dir.file("home");
    const Outcome run = RunVelmar(dir, {"--home", home, "--bundle", BuildDir() + "/bundle", "--headless",
                                        "--virtual-clock", "--frames", "200", "--script",
                                        std::string(source) + "/tests/scripts/photo_pick.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "velmar: stopped after 200 frames\n");
    ExpectOnlyVelmarLines(run.err);
    for (const char* file : {"Pictures/lake.jpg", "Pictures/glade.png", "Pictures/cloud/summit.jpg", "Camera/back.jpg",
                             "Camera/front.jpg"}) {
        EXPECT_EQ(ReadFile(home + "/" + file), ReadFile(BuildDir() + "/bundle/pictures/" +
                                                        (std::string(file).rfind("Camera/", 0) == 0
                                                             ? "camera/" + std::string(file).substr(7)
                                                             : std::string(file).substr(9))))
            << file;
    }
    EXPECT_NE(ReadFile(home + "/Library/Logs/velmar.log").find("run script: tap camera_shutter: the top screen has no such control"),
              std::string::npos);
}

}  // namespace
