/*
 * Checks a plugin's manifest and the session origins it declares. A manifest is decoded from JSON,
 * which settles types and required keys, and validate() then looks at the values in a fixed order
 * and returns the first failure. Origins go through LiveFolderSessionOrigin::make, which yields a
 * scheme, host and port or an error holding the given text, and permits() compares a request
 * address with those three parts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MorvaneCore/LiveFolders/LiveFolderPluginManifest.h"
#include "MorvaneCore/LiveFolders/LiveFolderSessionOrigin.h"

using namespace morvane;

namespace {

// Passes validation as it stands, so any message in the table below is caused by the change made
// in that row. A new required field must be filled in here too.
LiveFolderPluginManifest sound() {
    LiveFolderPluginManifest m;
    m.id = "reviews";
    m.name = "Reviews";
    m.version = "1.0";
    m.apiVersion = 1;
    m.entry = "main.js";
    m.sessionOrigins = {"https://api.example.com"};
    return m;
}

// Reduces the result to a single text, so the table can check which message was given and not
// merely that validation failed.
std::string failure(const LiveFolderPluginManifest& m) {
    auto checked = m.validate();
    return checked ? "" : checked.error().errorDescription();
}

}  // namespace

TEST(LiveFolderPluginManifest, ChecksRunInOrderWithTheirMessages) {
    const std::string badID = "Invalid plugin ID", badName = "Plugin name and version are required",
                      badAPI = "Unsupported plugin API version", badEntry = "Entry must be a relative JavaScript file path";
    struct Case {
        void (*change)(LiveFolderPluginManifest&);
        std::string expected;
    };
    // An ID consists of lower-case ASCII letters, digits and hyphens, with dots between non-empty
    // parts, so -a.b-2 passes while a..b and a_b fail. A whitespace-only name is refused, but a
    // version of one space is accepted. The entry is a relative path ending in lower-case .js,
    // without . or .. segments, doubled slashes, colons or backslashes. Of two bad origins the
    // first is named, and the last row shows that the ID is checked before the origins.
    std::vector<Case> cases = {
        {[](auto&) {}, ""},
        {[](auto& m) { m.id = "-a.b-2"; }, ""},
        {[](auto& m) { m.id = ""; }, badID},
        {[](auto& m) { m.id = ".a"; }, badID},
        {[](auto& m) { m.id = "a."; }, badID},
        {[](auto& m) { m.id = "a..b"; }, badID},
        {[](auto& m) { m.id = "Reviews"; }, badID},
        {[](auto& m) { m.id = "a_b"; }, badID},
        {[](auto& m) { m.id = "a b"; }, badID},
        {[](auto& m) { m.id = "caf\xC3\xA9"; }, badID},
        {[](auto& m) { m.name = " \n\t"; }, badName},
        {[](auto& m) { m.version = ""; }, badName},
        {[](auto& m) { m.version = " "; }, ""},
        {[](auto& m) { m.apiVersion = 0; }, badAPI},
        {[](auto& m) { m.apiVersion = 2; }, badAPI},
        {[](auto& m) { m.entry = "lib/sub/main.js"; }, ""},
        {[](auto& m) { m.entry = "/main.js"; }, badEntry},
        {[](auto& m) { m.entry = "./main.js"; }, badEntry},
        {[](auto& m) { m.entry = "lib/../main.js"; }, badEntry},
        {[](auto& m) { m.entry = "lib//main.js"; }, badEntry},
        {[](auto& m) { m.entry = "main.JS"; }, badEntry},
        {[](auto& m) { m.entry = "main.ts"; }, badEntry},
        {[](auto& m) { m.entry = "c:main.js"; }, badEntry},
        {[](auto& m) { m.entry = "lib\\main.js"; }, badEntry},
        {[](auto& m) { m.sessionOrigins = {}; }, ""},
        {[](auto& m) { m.sessionOrigins = {"https://ok.example", "https://a.example/path", "ftp://b"}; },
         "Invalid session origin: https://a.example/path"},
        {[](auto& m) { m.id = "A"; m.sessionOrigins = {"nope"}; }, badID},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto m = sound();
        cases[i].change(m);
        EXPECT_EQ(failure(m), cases[i].expected) << "case " << i;
    }
}

TEST(LiveFolderPluginManifest, JsonKeepsOptionalFieldsAndRefusesWrongKinds) {
    auto m = sound();
    m.command = LiveFolderPluginManifest::Command{"Refresh", "Fetch again", {"refresh", "update now"}};
    m.sessionSetting = "reviews.session";
    // An unset optional field is left out when writing, and a null reads back as unset, so both
    // forms are accepted.
    Json j = m;
    EXPECT_FALSE(j.contains("legacySource"));
    EXPECT_EQ(j.get<LiveFolderPluginManifest>(), m);

    Json nulls = Json::parse(R"({"id":"a","name":"A","version":"1","apiVersion":1,"entry":"a.js","sessionOrigins":[],
                                 "legacySource":null,"extra":true})");
    EXPECT_EQ(nulls.get<LiveFolderPluginManifest>().legacySource, std::nullopt);

    // The API version must be a JSON number, sessionOrigins must be present even when there are
    // none, and a command with nothing but a title is rejected instead of being dropped.
    for (const char* broken : {R"({"id":"a","name":"A","version":"1","apiVersion":"1","entry":"a.js","sessionOrigins":[]})",
                               R"({"id":"a","name":"A","version":"1","apiVersion":1,"entry":"a.js"})",
                               R"({"id":"a","name":"A","version":"1","apiVersion":1,"entry":"a.js","sessionOrigins":[],"command":{"title":"t"}})"})
        EXPECT_THROW(Json::parse(broken).get<LiveFolderPluginManifest>(), JsonDecodingError) << broken;
}

TEST(LiveFolderSessionOrigin, ParsesOriginTextsAndKeepsTheTextInItsError) {
    struct Case {
        std::string text;
        std::optional<LiveFolderSessionOrigin> expected;
    };
    // A default port is filled in from the scheme, 443 for https and 80 for http, so an address
    // with :443 equals the one without it. One trailing slash is allowed, but a longer path, a
    // query, a fragment, user details or a wildcard host is not. Ports run from 1 to 65535: 65536
    // is just past the end, and the 20-digit one must fail cleanly instead of wrapping round.
    for (const auto& c : std::vector<Case>{
             {"HTTPS://Api.Example.COM", LiveFolderSessionOrigin{"https", "api.example.com", 443}},
             {"https://api.example.com:443/", LiveFolderSessionOrigin{"https", "api.example.com", 443}},
             {"http://localhost", LiveFolderSessionOrigin{"http", "localhost", 80}},
             {"http://localhost:8080", LiveFolderSessionOrigin{"http", "localhost", 8080}},
             {"https://a.example/path", std::nullopt},
             {"https://a.example?", std::nullopt},
             {"https://a.example/#", std::nullopt},
             {"https://*.example.com", std::nullopt},
             {"ftp://a.example", std::nullopt},
             {"https://user@a.example", std::nullopt},
             {"https://user:pw@a.example", std::nullopt},
             {"https://a.example:0", std::nullopt},
             {"https://a.example:65536", std::nullopt},
             {"https://a.example:99999999999999999999", std::nullopt},
             {"a.example", std::nullopt},
             {"https://", std::nullopt},
             {"not an origin", std::nullopt},
         }) {
        auto made = LiveFolderSessionOrigin::make(c.text);
        if (c.expected) {
            // ASSERT ends the test here on failure, which keeps the next line from dereferencing
            // an empty result.
            ASSERT_TRUE(made.has_value()) << c.text;
            EXPECT_EQ(*made, *c.expected) << c.text;
        } else {
            ASSERT_FALSE(made.has_value()) << c.text;
            // The error keeps the text exactly as given, so the user sees the entry from the
            // manifest and not a normalized form.
            EXPECT_EQ(made.error(), LiveFolderPluginError::invalidSessionOrigin(c.text));
            EXPECT_EQ(made.error().errorDescription(), "Invalid session origin: " + c.text);
        }
    }
}

TEST(LiveFolderSessionOrigin, PermitsOnlyItsOwnSchemeHostAndPort) {
    // The result is dereferenced without a check, so this text has to be one that make() accepts.
    auto origin = *LiveFolderSessionOrigin::make("https://api.example.com");
    // Path, query and fragment play no part in the comparison; host case is ignored and an
    // explicit default port counts as the same port.
    for (const char* yes : {"https://api.example.com/v1/items?page=2#top", "https://API.Example.com:443/x", "https://api.example.com"})
        EXPECT_TRUE(origin.permits(yes)) << yes;
    // The whole host must match, so neither a subdomain nor a longer name that starts with the
    // host is accepted. A relative address has no host to compare, and user details are refused
    // even on the right host.
    for (const char* no : {"https://api.example.com:8443/", "http://api.example.com/", "https://sub.api.example.com/",
                           "https://user@api.example.com/", "/v1/items", "https://api.example.com.evil.test/"})
        EXPECT_FALSE(origin.permits(no)) << no;
}
