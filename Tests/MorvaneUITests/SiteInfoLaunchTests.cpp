#include <cmath>
#include <filesystem>
#include <string>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/MorvaneUITests/ProgramDriver.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/TestCertificates.h"

namespace fs = std::filesystem;
using namespace morvane;

namespace {

std::optional<Json> entry(const Json& report, const std::string& name) {
    if (report.is_array())
        for (const auto& e : report)
            if (e["name"] == name) return std::optional<Json>(std::in_place, e);
    return std::nullopt;
}

}  // namespace

// The launch switch opens the site information under the toolbar's badge. The page's
// certificate is one the browser does not trust, so the badge and the panel say the connection
// is not secure, although the address is https.
TEST(SiteInfoLaunch, TheToolbarBadgeAndPanelOfAnHttpsPage) {
    test::TestCertificates certificates;
    ASSERT_TRUE(certificates.ok());
    auto pem = certificates.selfSigned("127.0.0.1", "IP:127.0.0.1");
    ASSERT_TRUE(pem);
    GError* error = nullptr;
    auto certificate = GObjectRef<GTlsCertificate>::adopt(g_tls_certificate_new_from_pem(pem->c_str(), -1, &error));
    g_clear_error(&error);
    ASSERT_TRUE(certificate);
    auto server = LoopbackServer::startTLS(certificate.get());
    ASSERT_TRUE(server);
    (*server)->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) {
        responder.send(200, "<title>Fixture</title><h1>Fixture</h1>", "text/html");
    });

    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        auto folder = fs::temp_directory_path() / ("morvane-ui-siteinfo-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        auto shot = folder / "window.png";
        auto layout = fs::path(shot.string() + ".layout.json");
        test::Program::Options options;
        if (dark) options.environment.push_back({"GTK_THEME", "Adwaita:dark"});
        test::Program morvane({"-MorvaneDataDir", "fresh", "-MorvaneOpenURL", (*server)->url("/"), "-MorvaneShowSiteInfo", "YES",
                               "-MorvaneScreenshot", shot.string()},
                              options);
        Json report;
        bool shown = test::runUntil([&] {
            if (fs::exists(layout))
                if (auto read = test::readJson(layout)) report = *read;
            auto title = entry(report, "pad-site-info-title");
            return title && (*title)["text"] == "Connection is not secure" && fs::exists(shot);
        }, std::chrono::seconds(60));
        fs::create_directories(MORVANE_ARTIFACTS_DIR);
        if (fs::exists(shot))
            fs::copy_file(shot, fs::path(MORVANE_ARTIFACTS_DIR) / (dark ? "site-info-dark.png" : "site-info.png"),
                          fs::copy_options::overwrite_existing);
        ASSERT_TRUE(shown) << report.dump(1);

        for (const char* name : {"pad-page-toolbar", "pad-url-pill", "pad-security-badge", "pad-share", "pad-ask-morvane", "pad-site-info",
                                 "pad-site-info-cookies"})
            EXPECT_TRUE(entry(report, name)) << name;
        EXPECT_FALSE(entry(report, "pad-site-info-certificate"));
        auto badge = *entry(report, "pad-security-badge");
        EXPECT_EQ(badge["tooltip"], "Show site information");

        // The panel is drawn into the picture under the badge, a card of the appearance over the page.
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(shot.c_str(), nullptr);
        ASSERT_TRUE(pixbuf);
        auto shade = [&](int x, int y) {
            const guchar* p = gdk_pixbuf_read_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) + x * gdk_pixbuf_get_n_channels(pixbuf);
            return p[0] + p[1] + p[2];
        };
        int x = int(double(badge["x"])) + 40, y = int(double(badge["y"]) + double(badge["height"])) + 60;
        if (dark) EXPECT_LT(shade(x, y), 3 * 80) << x << "," << y;
        else EXPECT_GT(shade(x, y), 3 * 200) << x << "," << y;
        // Under the card its two shadow layers darken the white page, and end within the wider
        // layer's reach: the theme's own, wider popover shadow is not drawn.
        auto card = *entry(report, "pad-site-info");
        const int middle = int(double(card["x"]) + double(card["width"]) / 2);
        const int bottom = int(std::lround(double(card["y"]) + double(card["height"])));
        const int page = shade(middle, bottom + 30);
        EXPECT_GT(page, 3 * 250);
        EXPECT_LT(shade(middle, bottom + 2), page - 3 * (dark ? 20 : 8)) << middle << "," << bottom;
        EXPECT_NEAR(shade(middle, bottom + 16), page, 3 * 2) << middle << "," << bottom;
        g_object_unref(pixbuf);
        morvane.quit();  // it writes its pictures into the folder until it ends
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
}
