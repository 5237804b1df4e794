/*
 * Turns project text into a SoundProjectSpec, one line at a time: the first line with a word must
 * be "project NAME", each "group" line adds a group, and each "event" line adds an event to the
 * most recent group. Names and file paths are checked for their characters and length, and
 * duplicates are refused. The first problem stops parsing with a message that names its line, and
 * out is written only on success.
 */
#include "host/host_sound_project.h"

#include <sstream>

namespace host {

namespace {

constexpr size_t kMaxName = 63;
// The largest instance limit an event may give, matching the "1 to 64" message.
constexpr int kMaxLimit = 64;

// Letters, digits, '_', '-' and '.': what names and the pieces of file paths are made of.
bool NameCharacters(const std::string& text) {
    for (char c : text) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.';
        if (!ok) return false;
    }
    return true;
}

bool ValidName(const std::string& name) { return !name.empty() && name.size() <= kMaxName && NameCharacters(name); }

// A relative path that stays inside the project's folder.
bool ValidFile(const std::string& file) {
    // Refuses empty paths, paths over 255 characters and absolute paths.
    if (file.empty() || file.size() > 255 || file[0] == '/') return false;
    std::string piece;
    std::istringstream parts(file);
    // Splitting on '/' turns "a//b" into an empty piece, which is refused along with "." and "..".
    while (std::getline(parts, piece, '/')) {
        if (piece.empty() || piece == "." || piece == ".." || !NameCharacters(piece)) return false;
    }
    // getline gives no empty last piece for "a/", so a trailing slash has to be checked here.
    return file.back() != '/';
}

bool ParseInt(const std::string& text, int low, int high, int* out) {
    // Allowing at most four digits keeps v below 10000, so it cannot overflow; signs are refused
    // and leading zeros pass, so "01" reads as 1.
    if (text.empty() || text.size() > 4) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high) return false;
    *out = v;
    return true;
}

// Only file is required; loop, limit and at_limit keep the spec's own values when they are absent.
// Every word left on the line is consumed.
bool ParseEvent(std::istringstream& words, SoundEventSpec* event, std::string* why) {
    if (!(words >> event->name) || !ValidName(event->name)) {
        *why = "an event needs a name of letters, digits, '_', '-' or '.'";
        return false;
    }
    bool haveFile = false, haveLoop = false, haveLimit = false, haveAtLimit = false;
    std::string pair;
    while (words >> pair) {
        // The split is at the first '='. In "file=a=b" the value is "a=b", which ValidFile
        // refuses, and "=x" gives an empty key, which is unknown.
        size_t eq = pair.find('=');
        if (eq == std::string::npos) {
            *why = "'" + pair + "' is not key=value";
            return false;
        }
        std::string key = pair.substr(0, eq), value = pair.substr(eq + 1);
        bool* seen = key == "file" ? &haveFile : key == "loop" ? &haveLoop : key == "limit" ? &haveLimit
                     : key == "at_limit"                                            ? &haveAtLimit
                                                                                    : nullptr;
        if (seen == nullptr) {
            *why = "unknown key '" + key + "'";
            return false;
        }
        // Each key may appear only once per event, even with the same value.
        if (*seen) {
            *why = "key '" + key + "' is given twice";
            return false;
        }
        *seen = true;
        int number = 0;
        if (key == "file") {
            if (!ValidFile(value)) {
                *why = "'file' must be a relative path inside the project's folder";
                return false;
            }
            event->file = value;
        } else if (key == "loop") {
            if (!ParseInt(value, 0, 1, &number)) {
                *why = "'loop' must be 0 or 1";
                return false;
            }
            event->loop = number == 1;
        } else if (key == "limit") {
            if (!ParseInt(value, 1, kMaxLimit, &number)) {
                *why = "'limit' must be 1 to 64";
                return false;
            }
            event->limit = number;
        } else {
            if (value != "steal" && value != "fail") {
                *why = "'at_limit' must be steal or fail";
                return false;
            }
            event->steal = value == "steal";
        }
    }
    if (!haveFile) {
        *why = "the event has no file";
        return false;
    }
    return true;
}

}  // namespace

bool sound_project_parse(const std::string& text, SoundProjectSpec* out, std::string* error) {
    SoundProjectSpec project;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool haveProject = false;
    // Uses the number of the line being read; when error is null, it only returns false.
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // Strips the carriage return of CRLF files.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t hash = line.find('#');
        // '#' starts a comment anywhere on a line; lines left blank are skipped below.
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword)) continue;
        // A later "project" line is not special and fails as an unknown keyword.
        if (!haveProject) {
            if (keyword != "project") return fail("the file must begin with 'project NAME'");
            if (!(words >> project.name) || !ValidName(project.name)) return fail("the project needs a name");
            haveProject = true;
        } else if (keyword == "group") {
            SoundGroupSpec group;
            if (!(words >> group.name) || !ValidName(group.name)) return fail("a group needs a name");
            // Group names are unique in the project, while event names only need to be unique
            // within their group.
            for (const SoundGroupSpec& g : project.groups)
                if (g.name == group.name) return fail("group '" + group.name + "' is given twice");
            project.groups.push_back(std::move(group));
        } else if (keyword == "event") {
            if (project.groups.empty()) return fail("an event must follow a group");
            SoundEventSpec event;
            std::string why;
            if (!ParseEvent(words, &event, &why)) return fail(why);
            for (const SoundEventSpec& e : project.groups.back().events)
                if (e.name == event.name) return fail("event '" + event.name + "' is given twice in its group");
            project.groups.back().events.push_back(std::move(event));
            // Skips the leftover-word check, since ParseEvent has already read every word.
            continue;
        } else {
            return fail("unknown keyword '" + keyword + "'");
        }
        std::string extra;
        // Project and group lines take exactly one name, so "group a b" fails.
        if (words >> extra) return fail("unexpected '" + extra + "'");
    }
    if (!haveProject) return fail("the file must begin with 'project NAME'");
    *out = std::move(project);
    return true;
}

}  // namespace host
