#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/MadeFiles/MobileMadeFiles.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "MorvaneMac/UI/FileTab/MacFileBar.h"
#include "MorvaneMac/App/MacWindowState.h"
#include "MorvaneMac/UI/Artifact/PadArtifactPage.h"
#include "MorvaneMac/UI/FileTab/MacFileTabLayer.h"
#include "MorvaneMac/UI/FileTab/MacFileTabPage.h"
#include "MorvaneMac/UI/Page/PageCard.h"
#include "Tests/MorvaneMacTests/AgentTestHost.h"
#include "Tests/Support/RunTask.h"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

Gtk::Widget* named(Gtk::Widget& root, const std::string& name) {
    if (std::string(root.get_name()) == name) return &root;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
        if (auto* found = named(*child, name)) return found;
    return nullptr;
}

std::string labelText(Gtk::Widget& root, const std::string& name) {
    auto* label = dynamic_cast<Gtk::Label*>(named(root, name));
    return label ? std::string(label->get_text()) : "<none>";
}

}  // namespace

TEST(FileBarControls, VersionsThenShare) {
    FileTabContent one{.versions = {{1, {}, true}}};
    FileTabContent two{.versions = {{2, {}, true}, {1, {}, false}}};
    using C = MacFileBar::Control;
    EXPECT_TRUE(MacFileBar::controls(one, std::nullopt).empty());
    EXPECT_EQ(MacFileBar::controls(one, "/x"), std::vector<C>{C::shareGlyph});
    EXPECT_EQ(MacFileBar::controls(two, std::nullopt), std::vector<C>{C::versions});
    EXPECT_EQ(MacFileBar::controls(two, "/x"), (std::vector<C>{C::versions, C::shareGlyph}));
    FileTabContent named{.name = "a.md", .origin = "You attached"};
    EXPECT_EQ(MacFileBar::accessibilityLabel(named), "Address, a.md, You attached");
    EXPECT_EQ(MacFileBar::accessibilityLabel(std::nullopt), "Address");
}

// The page shows a missing file as gone, a file with no viewer, or whose name is no single path
// component, as the no-preview block, and a Markdown file as its text; the bar names each.
TEST(FileTabPageViews, GoneNoPreviewAndText) {
    test::AgentHost host;
    const UUID chat = UUID::random();
    const auto root = host.agent->madeFiles().root() / chat.string();
    std::vector<MadeFile> files;
    auto add = [&](std::string name, std::string bytes) {
        MadeFile f;
        f.id = UUID::random();
        f.name = name;
        MadeFileVersion v;
        v.state = MadeFileState::done;
        v.size = std::int64_t(bytes.size());
        f.versions = {v};
        if (FileTabs::isSinglePathComponent(name)) EXPECT_TRUE(writeFileAtomically(root / f.relativePath(v), bytes));
        files.push_back(f);
        return FileTabAddress::made(f.id, chat);
    };
    auto notes = add("notes.md", "# Plan\n- [ ] water the beans\n");
    auto archive = add("photos.zip", "PK");
    auto escaping = add("../../outside.md", "never read");
    ASSERT_TRUE(writeFileAtomically(root / std::string(MobileMadeFiles::indexName), MobileMadeFiles(chat, files).encoded()));

    Gtk::Window window;
    Gtk::Box column(Gtk::Orientation::VERTICAL);
    auto* bar = Gtk::make_managed<MacFileBar>(host.browser, host.agent, [] {});
    auto* page = Gtk::make_managed<MacFileTabPage>(host.browser, host.agent);
    column.append(*bar);
    column.append(*page);
    window.set_child(column);
    window.set_default_size(900, 600);
    window.present();

    host.browser->openFileTab(notes, "notes.md");
    ASSERT_TRUE(test::runUntil([&] { return named(*page, "pad-file-markdown") != nullptr; }, 10s));
    auto* text = dynamic_cast<Gtk::TextView*>(named(*page, "pad-file-markdown"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->get_buffer()->get_text()), "# Plan\n- [ ] water the beans\n");
    EXPECT_EQ(labelText(*bar, "pad-file-name"), "notes");
    // The pill's tile: the artifact's kind, a plain file's own kind, or grey without content.
    EXPECT_EQ(bar->icon().tint(), tintValue(ArtifactKind::doc));
    EXPECT_EQ(bar->icon().symbol(), "text.alignleft");
    EXPECT_TRUE(named(*bar, "pad-file-share")->get_visible());
    EXPECT_FALSE(named(*bar, "pad-file-versions")->get_visible());

    // A file that is no artifact shows its own kind on the pill's tile.
    struct Case { FileTabAddress address; std::string name, line; std::uint32_t tint; std::string symbol; };
    for (const auto& c : std::vector<Case>{
             {archive, "photos.zip", "Morvane can\u2019t show a Zip file here. It is whole, and you can keep it or send it on.",
              tint(AttachmentKind::archive), "doc.zipper"},
         }) {
        host.browser->openFileTab(c.address, c.name);
        ASSERT_TRUE(test::runUntil([&] { return labelText(*page, "pad-file-no-preview-name") == c.name; }, 10s)) << c.name;
        EXPECT_EQ(labelText(*page, "pad-file-no-preview-line"), c.line);
        EXPECT_EQ(bar->icon().tint(), c.tint) << c.name;
        EXPECT_EQ(bar->icon().symbol(), c.symbol) << c.name;
    }
    // A stored name that would lead out of the chat's folder is dropped from the index, so the
    // tab finds no such file.
    host.browser->openFileTab(escaping, "../../outside.md");
    ASSERT_TRUE(test::runUntil([&] { return labelText(*page, "pad-file-gone") == "This file is gone."; }, 10s));
    EXPECT_FALSE(named(*bar, "pad-file-share")->get_visible()) << "no path: nothing to save";

    host.browser->openFileTab(FileTabAddress::made(UUID::random(), chat), "gone.md");
    ASSERT_TRUE(test::runUntil([&] { return labelText(*page, "pad-file-gone") == "This file is gone."; }, 10s));
    EXPECT_EQ(labelText(*bar, "pad-file-name"), "File");
    EXPECT_EQ(bar->icon().tint(), 0x7E7788u);
    EXPECT_EQ(bar->icon().symbol(), "doc.fill");
    EXPECT_TRUE(page->get_visible());
}

// A made sheet opens in the artifact page, with the artifact bar in the toolbar (bringing its
// own ask button) and the floats over the page; its page stays in place as an edit becomes a
// new version. A made document keeps the file bar and its viewer, with no floats.
TEST(FileTabArtifact, AMadeSheetOpensInTheArtifactPageWithItsBarAndFloats) {
    test::AgentHost host;
    const UUID chat = UUID::random();
    auto write = [&](const std::string& name, const std::string& text) {
        auto made = test::runTask(host.agent->madeFiles().write(chat, name, text, "made", std::nullopt, {}, false,
                                                                std::chrono::system_clock::now()));
        return FileTabAddress::made(made->write.fileID, chat);
    };
    auto sheet = write("Budget.csv", "item,cost\nseeds,12\n");
    auto notes = write("notes.md", "# Plan\n");

    MacWindowState state;
    Gtk::Window window;
    auto* card = Gtk::make_managed<PageCard>(host.browser, state, [] { return false; });
    MacFileTabLayer::install(*card, host.browser, host.agent);
    window.set_child(*card);
    window.set_default_size(1100, 700);
    window.present();
    auto shown = [&](const std::string& name) {
        auto* w = named(*card, name);
        return w && w->get_mapped();
    };

    host.browser->openFileTab(sheet, "Budget.csv");
    ASSERT_TRUE(test::runUntil([&] { return shown("pad-artifact-sheet"); }, 10s));
    auto* page = dynamic_cast<PadArtifactPage*>(named(*card, "pad-artifact-page")->get_parent());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(shown("pad-artifact-bar"));
    EXPECT_FALSE(shown("pad-file-name")) << "the file bar gives way";
    EXPECT_FALSE(shown("pad-file-table"));
    EXPECT_TRUE(named(*card, "pad-artifact-floats") != nullptr);
    int asks = 0;
    std::function<void(Gtk::Widget&)> countAsks = [&](Gtk::Widget& w) {
        if (w.get_mapped() && std::string(w.get_name()) == "pad-ask-morvane") ++asks;
        for (auto* c = w.get_first_child(); c; c = c->get_next_sibling()) countAsks(*c);
    };
    countAsks(card->toolbar());
    EXPECT_EQ(asks, 1) << "the bar's own ask button stands in for the toolbar's";

    auto session = page->session();
    ASSERT_TRUE(test::runUntil([&] { return session->isEditable(); }, 10s));
    session->edit("item,cost\nseeds,15\n", "Typing");
    session->flush();
    ASSERT_TRUE(test::runUntil([&] { return session->version.peek() == 2; }, 10s));
    EXPECT_EQ(named(*card, "pad-artifact-page")->get_parent(), page) << "the page keeps its place across versions";
    EXPECT_EQ(session->text.peek(), "item,cost\nseeds,15\n");

    host.browser->openFileTab(notes, "notes.md");
    ASSERT_TRUE(test::runUntil([&] { return shown("pad-file-markdown"); }, 10s));
    EXPECT_EQ(labelText(*card, "pad-file-name"), "notes");
    EXPECT_FALSE(shown("pad-artifact-bar"));
    EXPECT_FALSE(shown("pad-artifact-floats"));
    window.destroy();
}
