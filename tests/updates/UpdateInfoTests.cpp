/*
 * Checks UpdateInfo::fromJson against hand-written response bodies and compareVersions against
 * pairs of version strings. The fromJson cases show the order in which members supply the version
 * (latest, then a platform member, then version) and which JSON types are accepted. They also show
 * that page and download survive only as web addresses, and the expected values are the Windows
 * members. Every compareVersions pair is checked in both orders.
 */
#include "updates/UpdateInfo.h"
#include "updates/VersionCompare.h"

#include <gtest/gtest.h>

using vorovi::updates::compareVersions;
using vorovi::updates::UpdateInfo;

TEST (UpdateInfoFromJson, ReadsTheMembersOfThisPlatform)
{
    struct Case
    {
        const char* body;
        const char* latest;
        const char* page;
        const char* download;
    };
    // An empty latest falls through to the next member, a download given as a plain string instead
    // of an object yields nothing, and numbers become their text, e.g. 2 becomes "2".
    const Case cases[] = {
        { R"({"latest":"1.2.0","page":"https://vorovi.example/r/1.2.0","download":{"win":"https://vorovi.example/d.exe","mac":"https://vorovi.example/d.dmg"}})",
          "1.2.0", "https://vorovi.example/r/1.2.0", "https://vorovi.example/d.exe" },
        { R"({"latest":"","winVersion":"1.3","macVersion":"9.9"})", "1.3", "", "" },
        { R"({"version":"  2.0.1  "})", "2.0.1", "", "" },
        { R"({"latest":"   ","version":"2.0"})", "", "", "" }, // chosen, then trimmed to nothing
        { R"({"latest":"1.5","download":"https://vorovi.example/d.exe"})", "1.5", "", "" },
        { R"({"latest":2})", "2", "", "" },
        { R"({"latest":1.5})", "1.5", "", "" },
        { R"({"latest":null,"version":"3.0"})", "3.0", "", "" },
        // Members of the wrong type are no answer.
        { R"({"latest":{"v":"2.0"}})", "", "", "" },
        { R"({"latest":["2.0"]})", "", "", "" },
        { R"({"latest":true})", "", "", "" },
        { R"({"latest":"2.0","page":{"url":"https://x"},"download":{"win":["https://x"]}})", "2.0", "", "" },
        // Only web addresses are kept for the browser.
        { R"({"latest":"2.0","page":"file:///etc/passwd","download":{"win":"javascript:void"}})", "2.0", "", "" },
        { R"({"latest":"2.0","page":" HTTP://vorovi.example/p "})", "2.0", "HTTP://vorovi.example/p", "" },
        // Not an object at all.
        { R"(["2.0"])", "", "", "" },
        { R"("2.0")", "", "", "" },
        { "{\"latest\":\"2.0\"", "", "", "" },
        { "<html>Not found</html>", "", "", "" },
        { "", "", "", "" },
    };

    for (const auto& c : cases)
    {
        // The product and current version pass straight into the result, and checkedAtMs stays 0,
        // so parsing alone sets no check time.
        const auto info = UpdateInfo::fromJson (c.body, "Do2v", "1.1.11");
        EXPECT_EQ (info.latest, juce::String (c.latest)) << c.body;
        EXPECT_EQ (info.page, juce::String (c.page)) << c.body;
        EXPECT_EQ (info.download, juce::String (c.download)) << c.body;
        EXPECT_EQ (info.product, "Do2v");
        EXPECT_EQ (info.currentVersion, "1.1.11");
        EXPECT_EQ (info.checkedAtMs, 0);
    }
}

TEST (CompareVersions, NumbersByValueTextByCodePoint)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        { "1.10", "1.9", 1 },
        { "1.9", "1.10", -1 },
        { "1.1.11.0", "1.1.11", 0 },
        { "1.1.11", "1.1.11.1", -1 },
        { "1.1.12-beta", "1.1.11", 1 },
        { "1.1.11-beta", "1.1.11", 1 }, // text order: the longer text is greater
        { " 1.2 ", "1.2", 0 },
        { "1. 2", "1.2", 0 },
        { "2", "10", -1 },
        { "B", "a", -1 }, // case-sensitive
        { "", "0", 0 },
        { "99999999999999999999", "1", 1 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (compareVersions (c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must negate the result, so every row also tests the reverse
        // order.
        EXPECT_EQ (compareVersions (c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}
