/*
 * Tests conversion between jansson values and XML property lists. plist_serialize writes a value
 * as text, or gives nothing for a value a property list cannot hold. plist_parse reads text back
 * into a new value, or gives null. The file functions save and load whole documents. Every json_t
 * made here is owned by the test and released with json_decref.
 */
#include "host/host_plist.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace {

// JSON_DECODE_ANY lets a bare string or number stand at the top level, as the last two round-trip
// cases need.
json_t* Json(const char* text) { return json_loads(text, JSON_DECODE_ANY, nullptr); }

json_t* Parse(const std::string& xml) { return host::plist_parse(xml.data(), xml.size()); }

// Arrays nested n deep.
std::string Nested(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "<array>";
    for (int i = 0; i < n; ++i) s += "</array>";
    return s;
}

std::string Doc(const std::string& body) { return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>"; }

// Every kind of value goes through the writer and back unchanged, texts with markup, control
// characters and white space only among them.
TEST(HostPlist, ValuesComeBackAsWritten) {
    const char* values[] = {
        R"({"text":"a < b & c > d","number":7,"negative":-9223372036854775807,"real":0.1,"yes":true,"no":false})",
        R"({"nested":{"sessions":[{"start":1700000000,"length":5},{"start":1700000100,"length":0}]},"empty":{},"none":[]})",
        R"(["  ", "\t\n", "a\r\nb", "\u0001x", "", " padded ", "\u00e9\u4e2d\ud83d\ude00"])",
        R"({"":"empty key","k<&>":"v"})",
        R"("top-level text")",
        R"(5.0)",
    };
    for (const char* text : values) {
        SCOPED_TRACE(text);
        json_t* value = Json(text);
        ASSERT_NE(value, nullptr);
        const auto xml = host::plist_serialize(value);
        ASSERT_TRUE(xml);
        json_t* back = Parse(*xml);
        ASSERT_NE(back, nullptr) << *xml;
        EXPECT_TRUE(json_equal(back, value)) << *xml;
        EXPECT_EQ(json_typeof(back), json_typeof(value));
        json_decref(back);
        json_decref(value);
    }
}

TEST(HostPlist, WhatAPropertyListCannotHoldIsNotWritten) {
    const char* values[] = {R"({"a":null})", R"({"a":[1,null]})", R"(null)"};
    for (const char* text : values) {
        json_t* value = Json(text);
        EXPECT_FALSE(host::plist_serialize(value)) << text;
        json_decref(value);
    }
    // A string with a NUL inside is refused, even though jansson can hold it.
    json_t* zero = json_stringn("a\0b", 3);
    EXPECT_FALSE(host::plist_serialize(zero));
    json_decref(zero);
    json_t* deep = json_array();
    // After the loop, deep has kPlistMaxDepth + 1 levels of arrays, counting the innermost one,
    // which is one level too many.
    for (int i = 0; i < host::kPlistMaxDepth; ++i) {
        json_t* outer = json_array();
        // append_new takes over the reference to the inner array, so releasing deep releases every
        // level.
        json_array_append_new(outer, deep);
        deep = outer;
    }
    EXPECT_FALSE(host::plist_serialize(deep));
    json_t* inner = json_array_get(deep, 0);  // one level less fits
    ASSERT_TRUE(host::plist_serialize(inner));
    json_t* back = Parse(*host::plist_serialize(inner));
    EXPECT_TRUE(json_equal(back, inner));
    json_decref(back);
    // inner is borrowed from deep, so only deep is released.
    json_decref(deep);
}

TEST(HostPlist, DocumentsThatDoNotReadGiveNothing) {
    // Each document fails for a single reason. The reasons are: no root, a missing or misplaced
    // key or value, or two top-level values; an integer that is malformed, empty or too large; a
    // real that is not finite or overflows; a date element; a lone surrogate or an invalid UTF-8
    // byte; or nesting 100 deep.
    const std::string bad[] = {
        "",
        "<plist>",
        Doc(""),
        Doc("<string>a</string><string>b</string>"),
        "<dict><key>a</key><true/></dict>",
        Doc("<dict><key>a</key></dict>"),
        Doc("<dict><string>a</string><true/></dict>"),
        Doc("<integer>12x</integer>"),
        Doc("<integer>99999999999999999999</integer>"),
        Doc("<integer></integer>"),
        Doc("<real>nan</real>"),
        Doc("<real>1e400</real>"),
        Doc("<date>2020-01-01T00:00:00Z</date>"),
        Doc("<string>&#xD800;</string>"),
        Doc("<string>\xff</string>"),
        Doc(Nested(100)),
    };
    for (const std::string& xml : bad) {
        json_t* v = Parse(xml);
        EXPECT_EQ(v, nullptr) << xml;
        // json_decref accepts null, so no check is needed before it.
        json_decref(v);
    }
    // Space around an integer's digits is accepted.
    json_t* v = Parse(Doc("<dict><key>n</key><integer> -42 </integer><key>r</key><real>2.5</real></dict>"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(json_integer_value(json_object_get(v, "n")), -42);
    EXPECT_EQ(json_real_value(json_object_get(v, "r")), 2.5);
    json_decref(v);
}

// A value that cannot be written leaves the old file as it was.
TEST(HostPlist, FilesAreReplacedWholeOrNotAtAll) {
    testsupport::TempDir tmp;
    const std::string path = tmp.file("data.plist");
    // Loading a file that does not exist gives null.
    EXPECT_EQ(host::plist_load_file(path), nullptr);
    json_t* good = Json(R"({"did":"123","sessions":[]})");
    ASSERT_TRUE(host::plist_save_file(path, good));
    json_t* bad = Json(R"({"did":"456","sessions":[null]})");
    // The failed save must leave the first file untouched, so the load below returns the good
    // value.
    EXPECT_FALSE(host::plist_save_file(path, bad));
    json_t* back = host::plist_load_file(path);
    EXPECT_TRUE(json_equal(back, good));
    json_decref(back);
    json_decref(bad);
    json_decref(good);
}

}  // namespace
