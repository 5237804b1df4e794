/*
 * Tests sound_project_parse, which reads a line-based text into a SoundProjectSpec of named
 * groups, each holding named events with a sample file and play options. The text must begin with
 * "project NAME"; each "group" line opens a group, and each "event" line adds to the last group,
 * with options given as key=value words. A refused text yields an error that names the line.
 */
#include "host/host_sound_project.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SoundProject, ReadsGroupsAndEventsWithTheirDefaults) {
    // The text mixes CRLF and LF endings, a comment after a value, a blank line and a group with
    // no events; all are accepted.
    const std::string text =
        "# sample\r\n"
        "project Velmar_Dresk   # the name\r\n"
        "\n"
        "group SE\n"
        "event se_click file=sound/se_click.wav limit=4 at_limit=fail\n"
        "event amb.town file=sound/a/amb-town.wav loop=1\n"
        "group BGM\n";
    host::SoundProjectSpec spec;
    std::string error;
    ASSERT_TRUE(host::sound_project_parse(text, &spec, &error)) << error;
    // The name stops before the spaces and the comment that follow it.
    EXPECT_EQ(spec.name, "Velmar_Dresk");
    ASSERT_EQ(spec.groups.size(), 2u);
    EXPECT_EQ(spec.groups[1].name, "BGM");
    // Groups keep file order, and a group with no events is still kept.
    EXPECT_TRUE(spec.groups[1].events.empty());
    ASSERT_EQ(spec.groups[0].events.size(), 2u);
    const host::SoundEventSpec& click = spec.groups[0].events[0];
    EXPECT_EQ(click.file, "sound/se_click.wav");
    EXPECT_EQ(click.limit, 4);
    // at_limit=fail clears steal; the given limit of 4 is kept.
    EXPECT_FALSE(click.steal);
    EXPECT_FALSE(click.loop);
    const host::SoundEventSpec& town = spec.groups[0].events[1];
    EXPECT_EQ(town.name, "amb.town");
    EXPECT_TRUE(town.loop);
    // With no limit or at_limit given, an event plays one at a time and steals at its limit, as
    // "amb.town" shows.
    EXPECT_EQ(town.limit, 1);
    EXPECT_TRUE(town.steal);
}

TEST(SoundProject, FaultsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "line 0: the file must begin with 'project NAME'"},
        {"group SE\n", "line 1: the file must begin"},
        {"project\n", "line 1: the project needs a name"},
        {"project P\nevent a file=a.wav\n", "line 2: an event must follow a group"},
        {"project P\ngroup SE\ngroup SE\n", "line 3: group 'SE' is given twice"},
        {"project P\ngroup SE\nevent a\n", "line 3: the event has no file"},
        {"project P\ngroup SE\nevent a file=../x.wav\n", "inside the project's folder"},
        {"project P\ngroup SE\nevent a file=/etc/x.wav\n", "inside the project's folder"},
        {"project P\ngroup SE\nevent a file=a//x.wav\n", "inside the project's folder"},
        {"project P\ngroup SE\nevent a file=a.wav loop=2\n", "'loop' must be 0 or 1"},
        {"project P\ngroup SE\nevent a file=a.wav limit=0\n", "'limit' must be 1 to 64"},
        {"project P\ngroup SE\nevent a file=a.wav limit=65\n", "'limit' must be 1 to 64"},
        {"project P\ngroup SE\nevent a file=a.wav at_limit=queue\n", "'at_limit' must be steal or fail"},
        {"project P\ngroup SE\nevent a file=a.wav volume=3\n", "unknown key 'volume'"},
        {"project P\ngroup SE\nevent a file=a.wav file=b.wav\n", "key 'file' is given twice"},
        {"project P\ngroup SE\nevent a file=a.wav loop\n", "'loop' is not key=value"},
        {"project P\ngroup SE\nevent a file=a.wav\nevent a file=b.wav\n", "line 4: event 'a' is given twice"},
        {"project P\ngroup S E\n", "line 2: unexpected 'E'"},
        {"project P\nsound x\n", "line 2: unknown keyword 'sound'"},
        {"project P\ngroup SE\nevent a$ file=a.wav\n", "an event needs a name"},
    };
    for (const Case& c : cases) {
        host::SoundProjectSpec spec;
        std::string error;
        EXPECT_FALSE(host::sound_project_parse(c.text, &spec, &error)) << c.text;
        // Only part of each message is matched, so a case can pin just the words that matter.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

}  // namespace
