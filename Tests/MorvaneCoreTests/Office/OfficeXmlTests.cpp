/*
 * Checks the tree that XMLNode::parse builds: the order of text and elements, how names and
 * attributes are matched, and which inputs are refused. Tests of good input go through parsed(),
 * which unwraps the result into a plain pointer. Tests of damaged, entity-laden or very deep input
 * call XMLNode::parse directly, because they look at the error as well as the tree. No state
 * passes from one test to another.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Office/XMLNode.h"

using namespace morvane;

namespace {
// A parse error is recorded without ending the test, and the caller then gets null; an ASSERT_TRUE
// on the pointer is what stops a test there.
std::shared_ptr<XMLNode> parsed(std::string_view xml) {
    auto root = XMLNode::parse(xml);
    EXPECT_TRUE(root) << (root ? "" : root.error().message);
    return root ? *root : nullptr;
}
}  // namespace

TEST(XMLNode, KeepsMixedContentInOrder) {
    auto a = parsed("<?xml version=\"1.0\"?>\n<!-- c --><a>x<b/>y&amp;z<![CDATA[<q>]]></a>\n");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(a->text, "xy&z<q>");
    ASSERT_EQ(a->children.size(), 1u);
    // The element b splits the text into two runs, giving x, then b, then y&z<q>. The text field
    // joins the runs, while items keeps their places.
    ASSERT_EQ(a->items.size(), 3u);
    EXPECT_EQ(std::get<std::string>(a->items[0]), "x");
    EXPECT_EQ(std::get<std::shared_ptr<XMLNode>>(a->items[1])->name, "b");
    // Text around an entity and a CDATA section forms one item.
    EXPECT_EQ(std::get<std::string>(a->items[2]), "y&z<q>");
    EXPECT_EQ(a->allText(), "xy&z<q>");

    auto spaced = parsed("<r>\n  <c>1</c>\n</r>");
    // Whitespace counts as text: a newline and two spaces before c, a newline after it. The 1
    // belongs to c and stays out of its parent's text.
    EXPECT_EQ(spaced->text, "\n  \n");
    EXPECT_EQ(spaced->items.size(), 3u);
}

TEST(XMLNode, MatchesByLocalName) {
    auto root = parsed(R"(<w:document xmlns:w="urn:w" xmlns:v="urn:v"><w:body><w:p id="plain" r:id="rel" xmlns:r="urn:r"><w:t>Hi</w:t><v:t>There</v:t></w:p><p><t>!</t></p></w:body></w:document>)");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "document");
    auto body = root->first("body");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->all("p").size(), 2u);
    // Nodes keep their names without the prefix, so a query that carries one matches nothing.
    EXPECT_EQ(root->first("w:body"), nullptr);
    auto ts = root->descendants("t");
    ASSERT_EQ(ts.size(), 3u);
    EXPECT_EQ(ts[0]->allText() + ts[1]->allText() + ts[2]->allText(), "HiThere!");
    EXPECT_EQ(root->firstDescendant("t")->allText(), "Hi");
    EXPECT_EQ(root->allText(), "HiThere!");
    auto p = body->first("p");
    // An attribute with exactly the asked name wins over r:id. Where r:id stands alone, as in
    // onlyPrefixed below, asking for id falls back to it.
    EXPECT_EQ(p->attr("id"), "plain");
    EXPECT_EQ(p->attr("r:id"), "rel");
    EXPECT_EQ(p->attr("missing"), std::nullopt);
    auto onlyPrefixed = parsed(R"(<p r:id="rel" xmlns:r="urn:r"/>)");
    EXPECT_EQ(onlyPrefixed->attr("id"), "rel");
    // The node itself is never among its descendants.
    auto nested = parsed("<t><t/></t>");
    EXPECT_EQ(nested->descendants("t").size(), 1u);
    EXPECT_EQ(nested->children[0]->firstDescendant("t"), nullptr);
}

TEST(XMLNode, RefusesDamagedPartsWhole) {
    for (std::string_view bad : {"", "not xml", "<a><b></a>", "<a>", "<a/><b/>"}) {
        auto result = XMLNode::parse(bad);
        ASSERT_FALSE(result) << bad;
        EXPECT_TRUE(result.error().message.starts_with("Part of the file is damaged (")) << result.error().message;
        EXPECT_TRUE(result.error().message.ends_with(").")) << result.error().message;
    }
    EXPECT_EQ(XMLNode::parse("<a>").error().message, "Part of the file is damaged (no element found).");
}

TEST(XMLNode, NeverFetchesExternalEntities) {
    // An external entity pointing at a real file must not pull its text into the tree.
    auto result = XMLNode::parse(R"(<?xml version="1.0"?><!DOCTYPE a [<!ENTITY x SYSTEM "file:///etc/hostname">]><a>&x;</a>)");
    // Both outcomes pass: the parser may drop the reference and give an empty element, or refuse
    // the document.
    if (result) {
        EXPECT_EQ((*result)->allText(), "");
    } else {
        EXPECT_TRUE(result.error().message.starts_with("Part of the file is damaged ("));
    }
    auto parameter = XMLNode::parse(R"(<?xml version="1.0"?><!DOCTYPE a [<!ENTITY % p SYSTEM "file:///etc/passwd"> %p;]><a>ok</a>)");
    if (parameter) EXPECT_EQ((*parameter)->allText(), "ok");
    // Exponential internal entities are stopped by the parser, not expanded.
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY l0 \"lol\">";
    // Each level refers ten times to the one below, so l11 would unfold to 10^11 copies of a
    // three-letter word, about 300 GB.
    for (int i = 1; i < 12; ++i)
        laughs += "<!ENTITY l" + std::to_string(i) + " \"" + std::string() +
                  [&] { std::string s; for (int k = 0; k < 10; ++k) s += "&l" + std::to_string(i - 1) + ";"; return s; }() + "\">";
    laughs += "]><l>&l11;</l>";
    EXPECT_FALSE(XMLNode::parse(laughs));
}

TEST(XMLNode, RefusesNestingDeeperThanItCanWalk) {
    std::string deep;
    // Every element is closed again, so the document is well formed and depth is the one reason
    // left to refuse it.
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    for (int i = 0; i < 100000; ++i) deep += "</a>";
    auto result = XMLNode::parse(deep);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "Part of the file is damaged (elements nested too deeply).");
}
