/*
 * Sends files and pasted rows through the bridge into fixture pages in a real web view, then
 * checks what arrived as well as what the bridge answered. Each test starts its own servers and
 * page, so lastPost begins empty. A test takes a control's ref from the tree, or passes none, and
 * hands it to the bridge with the content. The page may post after the bridge has answered, so the
 * results are polled for.
 */
#include "Tests/MorvaneKitWebTests/PageAgentWebFixture.h"

#include <regex>

namespace morvane::test {
namespace {

using namespace std::chrono_literals;

// Finds the ref on the line with the quoted name, or gives "" if there is none: `"Drop area"
// [ref=f2e7]` yields "f2e7", where the optional f part marks a frame. The name goes into the
// pattern unescaped, so it must hold no regex characters.
std::string refNamed(const std::string& tree, const std::string& name) {
    std::smatch match;
    const std::regex pattern("\"" + name + "\"[^\\n]*\\[ref=(f?\\d*e\\d+)\\]");
    return std::regex_search(tree, match, pattern) ? match[1].str() : std::string();
}

std::string bytesOf(std::size_t size) {
    std::string bytes(size, '\0');
    // The i / 251 term keeps the bytes from repeating every 256: byte 0 is 0 but byte 256 is 1, so
    // a piece put in the wrong place by that much shows.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = char((i * 7919 + i / 251) & 0xFF);
    return bytes;
}

// Folds a failed call and an error reported in the answer into one string; "" means neither
// occurred.
std::string errorOf(const PageAgentBridge::Result& result) {
    if (!result) return "FAILED: " + result.error().description();
    const std::string* error = result->errorText();
    return error ? *error : "";
}

TEST(PageAgentUpload, TheFilesRealBytesReachTheInputABrowseButtonWouldOpenAndTheDropArea) {
    BridgeServers servers;
    BridgePage page;
    ASSERT_TRUE(page.load(servers.a("/upload.html")));
    const std::string tree = page.full();
    const std::string choose = refNamed(tree, "Choose statement"), drop = refNamed(tree, "Drop area");
    ASSERT_FALSE(choose.empty() || drop.empty()) << tree;

    // More than one piece's worth, with every byte value in it.
    const std::string statement = bytesOf(5 * 1024 * 1024 + 3);
    auto chosen = runTask(page.bridge().setFiles(choose, {{"statement.bin", "application/octet-stream", statement}}), 60s);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(errorOf(*chosen), "");
    ASSERT_TRUE(runUntil([&] { return servers.lastPost.size() == statement.size(); }, 20s)) << servers.lastPost.size();
    // Compared inside EXPECT_TRUE so that a mismatch does not print five megabytes of bytes.
    EXPECT_TRUE(servers.lastPost == statement);
    EXPECT_TRUE(runUntil([&] { return page.eval("document.getElementById('status').textContent") == "chose statement.bin 5242883"; }, 20s));
    // No chooser opened and nothing is left waiting.
    EXPECT_EQ(page.eval("String(document.querySelectorAll('[data-morvane-upload-pending]').length)"), "0");

    const std::string small = bytesOf(1000);
    auto dropped = runTask(page.bridge().setFiles(drop, {{"small.bin", "application/octet-stream", small}}), 60s);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(errorOf(*dropped), "");
    ASSERT_TRUE(runUntil([&] { return servers.lastPost == small; }, 20s));
    EXPECT_TRUE(runUntil([&] { return page.eval("document.getElementById('status').textContent") == "dropped small.bin 1000"; }, 20s));

    // A file the input does not accept never goes in, and the input is let go.
    auto refused = runTask(page.bridge().setFiles(choose, {{"photo.png", "image/png", "png"}}), 60s);
    ASSERT_TRUE(refused);
    EXPECT_NE(errorOf(*refused), "");
    // The dropped file is still the last post, so the refused one had not been sent.
    EXPECT_TRUE(servers.lastPost == small);
    EXPECT_EQ(page.eval("String(document.querySelectorAll('[data-morvane-upload-pending]').length)"), "0");
}

TEST(PageAgentUpload, WithoutARefTheInputIsFoundInAnotherFrame) {
    BridgeServers servers;
    BridgePage page;
    ASSERT_TRUE(page.load(servers.a("/form.html")));
    auto none = runTask(page.bridge().setFiles(std::nullopt, {{"a.csv", "text/csv", "a,b\n"}}), 60s);
    ASSERT_TRUE(none);
    EXPECT_EQ(errorOf(*none), "No file input on this page. Pass the ref of the upload button or drop area.");

    // Waits for one subframe to announce itself, since the input is inside it.
    ASSERT_TRUE(page.load(servers.a("/upload-framed.html"), 1));
    // A ref in the frame names the frame's host; the main frame's and a stale one name none.
    const std::string tree = page.full();
    const std::string inFrame = refNamed(tree, "Choose statement");
    ASSERT_TRUE(inFrame.starts_with("f")) << tree;
    EXPECT_EQ(page.bridge().frameHost(inFrame), "127.0.0.1");
    EXPECT_EQ(page.bridge().frameHost("e1"), std::nullopt);
    EXPECT_EQ(page.bridge().frameHost("f99e1"), std::nullopt);
    const std::string rows = "when,what\nmon,rent\n";
    auto framed = runTask(page.bridge().setFiles(std::nullopt, {{"rows.csv", "text/csv", rows}}), 60s);
    ASSERT_TRUE(framed);
    EXPECT_EQ(errorOf(*framed), "");
    EXPECT_TRUE(runUntil([&] { return servers.lastPost == rows; }, 20s)) << servers.lastPost;
}

TEST(PageAgentUpload, PastedRowsFillTheGridFromTheCell) {
    BridgeServers servers;
    BridgePage page;
    ASSERT_TRUE(page.load(servers.a("/upload.html")));
    page.eval("document.getElementById('a1').focus(); 0");
    // No ref is passed, so the focused cell is where the rows go. The HTML table is empty, so the
    // four values can come only from the text, with tabs between cells and a line break between
    // rows.
    auto pasted = runTask(page.bridge().pasteRows(std::nullopt, "Rent\t1200\nFood\t300", "<table></table>"), 30s);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(errorOf(*pasted), "");
    EXPECT_TRUE((*pasted)->value["pasted"].boolValue() == true) << (*pasted)->value.compactText();
    EXPECT_EQ(page.eval("[...document.querySelectorAll('#grid td')].map((c) => c.textContent).join('|')"),
              "Rent|1200|Food|300");
}

}  // namespace
}  // namespace morvane::test
