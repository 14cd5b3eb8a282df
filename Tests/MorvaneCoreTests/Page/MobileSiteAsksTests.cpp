#include <gtest/gtest.h>

#include "MorvaneCore/Page/MobileSiteAsks.h"

using namespace morvane;
using Dialog = MobileSiteDialog;
using Media = MobileMediaAsk;
using K = MobileSitePermissions::Kind;
using V = MobileSitePermissions::Value;

TEST(MobileSiteAsks, DialogsAndTheirSuppression) {
    EXPECT_EQ(MobileSiteAsks::siteName("WWW.Example.COM"), "example.com");
    for (const std::optional<std::string> none : {std::optional<std::string>{}, std::optional<std::string>{""},
                                                  std::optional<std::string>{"www."}})
        EXPECT_EQ(MobileSiteAsks::siteName(none), std::nullopt);

    const Dialog prompt{Dialog::Kind::prompt("name"), "Your name?", "www.Example.com"};
    const Dialog alert{Dialog::Kind::alert(), "Hi", std::nullopt};
    const Dialog confirm{Dialog::Kind::confirm(), "Sure?", "www."};
    EXPECT_EQ(prompt.title(), "example.com says");
    EXPECT_EQ(alert.title(), "This page says");
    EXPECT_EQ(confirm.title(), "This page says");
    EXPECT_EQ(prompt.cancelTitle(), "Cancel");
    EXPECT_EQ(confirm.cancelTitle(), "Cancel");
    EXPECT_EQ(alert.cancelTitle(), std::nullopt);
    // The silent answer follows the buttons: prompt and confirm can be cancelled and answer
    // cancel, while an alert has no cancel button and answers OK without text.
    EXPECT_EQ(prompt.silentAnswer(), Dialog::Answer::cancel());
    EXPECT_EQ(confirm.silentAnswer(), Dialog::Answer::cancel());
    EXPECT_EQ(alert.silentAnswer(), Dialog::Answer::okWith(std::nullopt));

    MobileDialogSuppression stopped;
    stopped.stop("www.Example.com");
    EXPECT_TRUE(stopped.isStopped("EXAMPLE.com"));
    EXPECT_FALSE(stopped.isStopped(std::nullopt));
    EXPECT_FALSE(stopped.isStopped("other.org"));
    // The copy shows that stopping a missing or empty host adds no entry at all, which isStopped
    // alone could not prove.
    const MobileDialogSuppression before = stopped;
    stopped.stop(std::nullopt);
    stopped.stop("");
    EXPECT_EQ(stopped, before);
    EXPECT_FALSE(MobileDialogSuppression::canStop(std::nullopt));
    EXPECT_FALSE(MobileDialogSuppression::canStop(""));
    EXPECT_TRUE(MobileDialogSuppression::canStop("a.com"));
}

TEST(MobileSiteAsks, PopupsOpenOnGesturesOrWhenTheSiteAllowsThem) {
    MobileSitePermissions permissions;
    permissions.set(K::popups, "blocked.com", V::block);
    permissions.set(K::popups, "allowed.com", V::allow);
    using D = MobilePopups::Decision;
    // A true first argument opens the pop-up even on a blocked site; the stored choice counts only
    // without it.
    EXPECT_EQ(MobilePopups::decide(true, "blocked.com", permissions), D::open);
    EXPECT_EQ(MobilePopups::decide(false, "blocked.com", permissions), D::block);
    EXPECT_EQ(MobilePopups::decide(false, "www.allowed.com", permissions), D::open);
    EXPECT_EQ(MobilePopups::decide(false, "other.com", permissions), D::block);
    EXPECT_EQ(MobilePopups::decide(false, std::nullopt, permissions), D::block);
    permissions.setDefault(K::popups, V::allow);
    EXPECT_EQ(MobilePopups::decide(false, "other.com", permissions), D::open);
    EXPECT_EQ(MobilePopups::decide(false, "www.", permissions), D::block);

    MobilePopups bar;
    bar.block("https://a/1", "www.Shop.com");
    EXPECT_EQ(bar.text(), "shop.com tried to open a pop-up window");
    EXPECT_EQ(bar.showTitle(), "Show it");
    bar.block("https://a/2", "www.Shop.com");
    bar.block("https://a/3", "www.Shop.com");
    EXPECT_EQ(bar.text(), "shop.com tried to open 3 pop-up windows");
    EXPECT_EQ(bar.showTitle(), "Show them");
    EXPECT_TRUE(bar.canAlwaysAllow());
    // The bar compares hosts as written, although both spellings display as shop.com. The change
    // therefore drops the three earlier addresses and starts a new list with this one.
    bar.block("https://b/1", "shop.com");  // another host as written
    EXPECT_EQ(bar.blocked, std::vector<std::string>{"https://b/1"});
    EXPECT_EQ(bar.host, "shop.com");
    // Two missing hosts count as the same one, so both addresses are kept. Always allowing is not
    // offered, since there is no site to store it under.
    bar.block("https://c/1", std::nullopt);
    bar.block("https://c/2", std::nullopt);
    EXPECT_EQ(bar.blocked.size(), 2u);
    EXPECT_EQ(bar.text(), "This page tried to open 2 pop-up windows");
    EXPECT_FALSE(bar.canAlwaysAllow());
    bar.clear();
    EXPECT_TRUE(bar.isEmpty());
    EXPECT_EQ(bar.text(), "This page tried to open 0 pop-up windows");

    // Unlike the dialog titles, the sign-in title keeps the host's capitals.
    EXPECT_EQ(MobileSignIn::title("Intranet.Example"), "Sign in to Intranet.Example");
    EXPECT_EQ(MobileSignIn::detail(false),
              "This site asks for a name and password. The connection isn\u2019t encrypted, so others on the network could see them.");
    // Asking ends at three: 2 still asks, 3 does not.
    EXPECT_TRUE(MobileSignIn::shouldAsk(2));
    EXPECT_FALSE(MobileSignIn::shouldAsk(3));
}

TEST(MobileSiteAsks, CameraAndMicrophoneFollowTheStoredChoices) {
    MobileSitePermissions permissions;
    permissions.set(K::camera, "cam.com", V::allow);
    using D = Media::Decision;
    // Camera is allowed but microphone still has the default, ask, so the pair has to ask. One
    // blocked half denies the pair, and a grant needs both halves allowed.
    EXPECT_EQ(Media::decide(Media::both, "cam.com", permissions), D::ask);
    EXPECT_EQ(Media::decide(Media::camera, "cam.com", permissions), D::grant);
    // An empty set of devices must not pass as "everything allowed"; it asks.
    EXPECT_EQ(Media::decide(0, "cam.com", permissions), D::ask);
    permissions.set(K::microphone, "cam.com", V::block);
    EXPECT_EQ(Media::decide(Media::both, "cam.com", permissions), D::deny);
    permissions.set(K::microphone, "cam.com", V::allow);
    EXPECT_EQ(Media::decide(Media::both, "www.cam.com", permissions), D::grant);

    const Media both{Media::both, "www.Talk.com"};
    EXPECT_EQ(both.title(), "Use your camera and microphone?");
    EXPECT_EQ(both.detail(), "A dot in the address bar shows while they are on.");
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((Media{Media::camera, "a"}).title(), "Use your camera?");
    EXPECT_EQ((Media{Media::microphone, "a"}).title(), "Use your microphone?");
    EXPECT_EQ((Media{Media::microphone, "a"}).detail(), "A dot in the address bar shows while it is on.");
    EXPECT_EQ(Media::label(Media::Answer::always), "Always allow on this site");
    EXPECT_TRUE(Media::grants(Media::Answer::once));
    EXPECT_FALSE(Media::grants(Media::Answer::block));

    MobileSitePermissions store;
    both.record(Media::Answer::once, store);
    EXPECT_EQ(store, MobileSitePermissions{});
    both.record(Media::Answer::always, store);
    EXPECT_EQ(store.choices("talk.com"), (std::map<K, V>{{K::camera, V::allow}, {K::microphone, V::allow}}));
    both.record(Media::Answer::block, store);
    EXPECT_EQ(store.choices("talk.com"), (std::map<K, V>{{K::camera, V::block}, {K::microphone, V::block}}));
    // Once allow is the camera's default, recording "always" removes the camera's block entry
    // instead of storing a redundant allow. Only the microphone entry remains.
    store.setDefault(K::camera, V::allow);
    both.record(Media::Answer::always, store);
    EXPECT_EQ(store.choices("talk.com"), (std::map<K, V>{{K::microphone, V::allow}})) << "an entry equal to the default goes";
}
