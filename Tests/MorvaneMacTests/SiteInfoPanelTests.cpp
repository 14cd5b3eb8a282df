/*
 * Drives the site info panel in a real window against pages from a loopback server, and reads the
 * results back through widget names. The served page sets two cookies, one by response header and
 * one by script, and Panel waits for the script's before it builds the panel, so 2 is the starting
 * count. Counting and clearing finish later than the calls that start them, so the tests turn the
 * main loop until cookies() has the expected value and only then read labels. The last test needs
 * neither window nor server, since it checks static text and host functions.
 */
#include <gtkmm.h>

#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "MorvaneMac/UI/SiteInfo/PadCertificateDetail.h"
#include "MorvaneMac/UI/SiteInfo/PadSiteInfo.h"
#include "Tests/MorvaneMacTests/PageTestSupport.h"
#include "Tests/Support/TestCertificates.h"

namespace morvane::test {
namespace {

// Registering from a namespace-scope initialiser puts the environment in place before the tests
// run. Google Test owns it from then on, so it must not be deleted here.
const auto* const gtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

// Searches depth first, root included, and the first match wins. Names such as pad-site-info-value
// repeat from row to row, so callers find the row first and search inside it. Hidden widgets match
// too.
Gtk::Widget* findNamed(Gtk::Widget& root, const std::string& name) {
    if (std::string(root.get_name()) == name) return &root;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
        if (auto* found = findNamed(*child, name)) return found;
    return nullptr;
}

// A missing widget, or one that is no label, gives text holding the name, so a failed comparison
// says what was not found.
std::string labelText(Gtk::Widget& root, const std::string& name) {
    auto* label = dynamic_cast<Gtk::Label*>(findNamed(root, name));
    return label ? std::string(label->get_text()) : "<none: " + name + ">";
}

// The assertion leaves only this helper, and the calling test goes on. Emission is synchronous, so
// callers can check the effect at once.
void click(Gtk::Widget* button) {
    ASSERT_TRUE(GTK_IS_BUTTON(button ? button->gobj() : nullptr));
    g_signal_emit_by_name(button->gobj(), "clicked");
}

// A site that sets two cookies on its page, over TLS or plain http.
void setCookies(LoopbackServer& server) {
    server.handle("/", [](const LoopbackRequest&, LoopbackResponder responder) {
        responder.setHeader("Set-Cookie", "first=1; Path=/");
        responder.send(200, "<title>site</title><script>document.cookie = 'second=2; path=/';</script>", "text/html");
    });
}

struct Panel {
    std::shared_ptr<FakeBrowser> browser = std::make_shared<FakeBrowser>();
    std::shared_ptr<MacPage> page;
    Gtk::Window window;
    PadSiteInfo* info = nullptr;
    std::vector<std::string> opened;
    int closed = 0;
    Panel(const std::string& url, MobilePageSecurity security) {
        page = browser->addTab(url);
        EXPECT_TRUE(waitForTitle(*page, "site"));
        // The page's script sets its cookie once it runs.
        EXPECT_TRUE(runUntil([&] {
            // The title stands before the script in the markup, so a page with its title may not
            // have run the script yet. No answer, or one that is not a boolean, counts as not yet.
            auto r = run(*page, "document.cookie.includes('second')");
            return r && r->is_boolean() && r->get<bool>();
        }));
        PadSiteInfoActions actions;
        // Both callbacks hold this Panel's address, so it must stay in place for as long as the
        // widget can call them.
        actions.openSiteSettings = [this](const std::string& key) { opened.push_back(key); };
        actions.close = [this] { ++closed; };
        // The window owns the managed widget once it is its child; info only borrows it and
        // dangles after unset_child.
        info = Gtk::make_managed<PadSiteInfo>(page, url, security, actions);
        window.set_child(*info);
        window.present();
    }
};

TEST(SiteInfoPanel, ATrustedHttpsPageShowsItsCertificateAndClearsItsCookies) {
    TestCertificates certificates;
    ASSERT_TRUE(certificates.ok());
    auto pem = certificates.signedLeaf("127.0.0.1", "IP:127.0.0.1", 30);
    ASSERT_TRUE(pem);
    GError* error = nullptr;
    // The call returns a reference of its own, which adopt takes over. A length of -1 means the
    // PEM text ends at its null byte.
    auto certificate = GObjectRef<GTlsCertificate>::adopt(g_tls_certificate_new_from_pem(pem->c_str(), -1, &error));
    ASSERT_TRUE(certificate);
    // The page's own session trusts this chain's leaf on the loopback host.
    ASSERT_TRUE(allowCertificate(certificate.get(), "127.0.0.1"));
    auto server = LoopbackServer::startTLS(certificate.get());
    ASSERT_TRUE(server);
    setCookies(**server);

    Panel panel((*server)->url("/"), MobilePageSecurity::secure);
    auto& info = *panel.info;
    // While no count is known the optional is empty and unequal to 2, so the wait covers that too;
    // a failure then prints -1.
    ASSERT_TRUE(runUntil([&] { return info.cookies() == 2; })) << info.cookies().value_or(-1);
    EXPECT_EQ(labelText(info, "pad-site-info-title"), "Connection is secure");
    EXPECT_EQ(labelText(info, "pad-site-info-subtitle"), "127.0.0.1 \u00B7 HTTPS");
    auto* row = findNamed(info, "pad-site-info-certificate");
    ASSERT_TRUE(row);
    // rfind with position 0 can match only at the start, so this is a prefix test and the date
    // itself goes unchecked.
    EXPECT_EQ(labelText(*row, "pad-site-info-value").rfind("Valid until ", 0), 0u);
    auto* cookies = findNamed(info, "pad-site-info-cookies");
    ASSERT_TRUE(cookies);
    EXPECT_EQ(labelText(*cookies, "pad-site-info-value"), "2 stored");

    info.showCertificate(true);
    auto* detail = findNamed(info, "pad-certificate");
    ASSERT_TRUE(detail);
    std::vector<std::string> values;
    for (auto* line = detail->get_first_child(); line; line = line->get_next_sibling())
        if (std::string(line->get_name()) == "pad-certificate-line") values.push_back(labelText(*line, "pad-certificate-value"));
    // Stops the test here if a line is missing, because the indexing below would run past the end.
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0], "127.0.0.1");
    EXPECT_EQ(values[1], "Morvane Test CA");
    EXPECT_NE(values[2], "\u2014");
    EXPECT_EQ(values[3], "Yes, by this computer");
    click(findNamed(*detail, "pad-certificate-back"));
    EXPECT_FALSE(findNamed(info, "pad-certificate"));

    info.clear();
    ASSERT_TRUE(runUntil([&] { return info.cookies() == 0; }));
    EXPECT_EQ(labelText(*findNamed(info, "pad-site-info-cookies"), "pad-site-info-value"), "0 stored");
    // Asks the page itself, so a panel that merely showed 0 while the cookies stayed would fail.
    auto left = run(*panel.page, "document.cookie");
    ASSERT_TRUE(left && left->is_string());
    EXPECT_EQ(left->get<std::string>(), "");

    click(findNamed(info, "pad-site-info-all-settings"));
    EXPECT_EQ(panel.closed, 1);
    EXPECT_EQ(panel.opened, std::vector<std::string>{"127.0.0.1"});
    // Drops the widget while opened and closed, which its callbacks write to, still exist. Panel's
    // own destruction would end those two before the window.
    panel.window.unset_child();
}

TEST(SiteInfoPanel, APlainHttpPageHasOnlyItsCookiesRow) {
    auto server = LoopbackServer::start();
    ASSERT_TRUE(server);
    setCookies(**server);
    Panel panel((*server)->url("/"), MobilePageSecurity::insecure);
    auto& info = *panel.info;
    ASSERT_TRUE(runUntil([&] { return info.cookies() == 2; })) << info.cookies().value_or(-1);
    EXPECT_EQ(labelText(info, "pad-site-info-title"), "Connection is not secure");
    EXPECT_EQ(labelText(info, "pad-site-info-subtitle"), "127.0.0.1 \u00B7 HTTP");
    // An https page whose certificate failed is not secure, and still no plain-http page.
    EXPECT_EQ(PadSiteInfo::subtitle(MobilePageSecurity::insecure, "example.com", "HTTPS://example.com/"), "example.com \u00B7 HTTPS");
    // Both calls pass insecure, so the address's scheme alone picks the last word, and the
    // upper-case HTTPS above shows that letter case doesn't matter.
    EXPECT_EQ(PadSiteInfo::subtitle(MobilePageSecurity::insecure, "example.com", "http://example.com/"), "example.com \u00B7 HTTP");
    // findNamed also sees hidden widgets, so this means that the row was not built at all.
    EXPECT_FALSE(findNamed(info, "pad-site-info-certificate"));
    EXPECT_TRUE(findNamed(info, "pad-site-info-cookies"));
    panel.window.unset_child();
}

TEST(SiteInfoPanel, HostFormsAndTexts) {
    EXPECT_EQ(PadSiteInfo::displayHost("https://www.Example.com/a"), "Example.com");
    EXPECT_EQ(PadSiteInfo::dataHost("https://www.Example.com/a"), "www.Example.com");
    EXPECT_EQ(PadSiteInfo::settingsHost("https://www.Example.com/a"), "www.Example.com");
    EXPECT_EQ(PadSiteInfo::displayHost("not a url"), "not a url");
    EXPECT_EQ(PadSiteInfo::dataHost("not a url"), "");
    EXPECT_EQ(PadSiteInfo::cookiesHeader(std::nullopt, "a.b"), "a.b");
    EXPECT_EQ(PadSiteInfo::cookiesHeader(1, "a.b"), "1 cookie stored by a.b");
    EXPECT_EQ(PadSiteInfo::cookiesHeader(0, "a.b"), "0 cookies stored by a.b");
    // With no certificate to read, the page's security decides: dangerous gives words, secure
    // gives a dash.
    EXPECT_EQ(PadSiteInfo::certificateValue(std::nullopt, MobilePageSecurity::dangerous), "Not trusted");
    EXPECT_EQ(PadSiteInfo::certificateValue(std::nullopt, MobilePageSecurity::secure), "\u2014");
    EXPECT_EQ(PadSiteInfo::explanation(MobilePageSecurity::dangerous, "a.b"),
              "You went on past a certificate warning. This may not be the real a.b, and what you send it could be read by someone "
              "else.");

    using Line = PadCertificateDetail::Line;
    EXPECT_EQ(PadCertificateDetail::lines(std::nullopt, "a.b", MobilePageSecurity::dangerous),
              (std::vector<Line>{{"Issued to", "a.b"}, {"Issued by", "\u2014"}, {"Valid until", "\u2014"},
                                 {"Trusted", "No, you went on past a warning"}}));
    EXPECT_EQ(PadCertificateDetail::lines(PageCertificate{"leaf", std::nullopt, std::nullopt}, "a.b", MobilePageSecurity::secure)[1],
              (Line{"Issued by", "\u2014"}));
}

}  // namespace
}  // namespace morvane::test
