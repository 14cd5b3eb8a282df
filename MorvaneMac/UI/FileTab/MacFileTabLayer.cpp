#include "MorvaneMac/UI/FileTab/MacFileTabLayer.h"

#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneKit/Artifacts/PadArtifactSession.h"
#include "MorvaneKit/Browser/FileSandboxView.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/Artifact/MacAgentArtifactHost.h"
#include "MorvaneMac/UI/Artifact/PadArtifactBar.h"
#include "MorvaneMac/UI/Artifact/PadArtifactFloats.h"
#include "MorvaneMac/UI/Artifact/PadArtifactPage.h"
#include "MorvaneMac/UI/FileTab/MacFileBar.h"
#include "MorvaneMac/UI/FileTab/MacFileTabPage.h"
#include "MorvaneMac/UI/Page/PageCard.h"

namespace morvane {

namespace {

ArtifactContent artifactContent(const FileTabContent& content) {
    return {content.name, content.version, content.isCurrent, content.isWriting};
}

std::shared_ptr<PadArtifactSession> sessionOf(MacBrowser& browser, MacAgent* agent) {
    auto artifact = MacFileTabLayer::artifact(browser, agent);
    return artifact ? artifact->session : nullptr;
}

// The file bar, or the artifact bar while the selected tab's file has an editing session.
class FileTabBars : public Gtk::Box {
public:
    FileTabBars(std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent, std::shared_ptr<ArtifactHost> host,
                PageToolbar& toolbar)
        : browser_(std::move(browser)), agent_(std::move(agent)), host_(std::move(host)), toolbar_(toolbar) {
        set_hexpand(true);
        fileBar_ = Gtk::make_managed<MacFileBar>(browser_, agent_, toolbar_.actions().editAddress);
        fileBar_->set_hexpand(true);
        append(*fileBar_);
        observing_ = observeChanges([this] { return sessionOf(*browser_, agent_.get()); },
                                    [this](const std::shared_ptr<PadArtifactSession>& session) {
                                        session_ = session;
                                        rebuild();
                                        toolbar_.update();
                                    });
    }
    ~FileTabBars() override { observing_.cancel(); }

    // Answers whether the artifact bar, with its own ask button, is showing.
    bool layout(const PageToolbar::FileBarLook& look) {
        fileBar_->setCompact(look.compact);
        if (look != look_) {
            look_ = look;
            rebuild();
        }
        return artifactBar_ != nullptr;
    }

private:
    void rebuild() {
        if (artifactBar_) remove(*artifactBar_);
        artifactBar_ = nullptr;
        fileBar_->set_visible(!session_);
        if (!session_) return;
        const auto& actions = toolbar_.actions();
        PadArtifactBar::Options options{look_.compact, look_.tight, look_.agentVisible, look_.dark,
                                        actions.editAddress, actions.toggleAgent, actions.openAgent};
        artifactBar_ = Gtk::make_managed<PadArtifactBar>(session_, *host_, std::move(options));
        artifactBar_->set_hexpand(true);
        append(*artifactBar_);
    }

    std::shared_ptr<MacBrowser> browser_;
    std::shared_ptr<MacAgent> agent_;
    std::shared_ptr<ArtifactHost> host_;
    PageToolbar& toolbar_;
    MacFileBar* fileBar_ = nullptr;
    PadArtifactBar* artifactBar_ = nullptr;
    std::shared_ptr<PadArtifactSession> session_;
    PageToolbar::FileBarLook look_;
    ObservationToken observing_;
};

// The ask field and change bar over the page of the selected tab's artifact.
class ArtifactFloatsLayer : public Gtk::Box {
public:
    ArtifactFloatsLayer(std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent, std::shared_ptr<ArtifactHost> host)
        : browser_(std::move(browser)), agent_(std::move(agent)), host_(std::move(host)) {
        set_valign(Gtk::Align::START);
        set_halign(Gtk::Align::CENTER);
        observing_ = observeChanges([this] { return sessionOf(*browser_, agent_.get()); },
                                    [this](const std::shared_ptr<PadArtifactSession>& session) {
                                        if (floats_) remove(*floats_);
                                        floats_ = nullptr;
                                        set_visible(bool(session));
                                        if (!session) return;
                                        floats_ = Gtk::make_managed<PadArtifactFloats>(session, session->chat, *host_);
                                        append(*floats_);
                                    });
    }
    ~ArtifactFloatsLayer() override { observing_.cancel(); }

private:
    std::shared_ptr<MacBrowser> browser_;
    std::shared_ptr<MacAgent> agent_;
    std::shared_ptr<ArtifactHost> host_;
    PadArtifactFloats* floats_ = nullptr;
    ObservationToken observing_;
};

}  // namespace

std::optional<MacFileTabLayer::Artifact> MacFileTabLayer::artifact(MacBrowser& browser, MacAgent* agent) {
    if (!agent) return std::nullopt;
    auto tab = browser.selectedTab();
    if (!tab) return std::nullopt;
    auto address = FileTabAddress::fromURL(tab->url);
    if (!address) return std::nullopt;
    auto content = agent->fileTabContent(*address);
    if (!content) return std::nullopt;
    auto session = PadArtifactSession::forTab(*address, content->artifact, content->name, agent->madeFiles().shared_from_this());
    if (!session) return std::nullopt;
    return Artifact{*address, *content, std::move(session)};
}

void MacFileTabLayer::install(PageCard& card, std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent) {
    // On the pages' context from the start, before any web process has begun.
    FileSandboxView::registerScheme(webkit_web_context_get_default());
    auto host = std::make_shared<MacAgentArtifactHost>(*agent);
    std::weak_ptr<MacAgent> weak = agent;
    auto artifactPage = [weak](const FileTabAddress& address, const FileTabContent& content, const std::filesystem::path& url,
                               Gtk::Widget* shown) -> Gtk::Widget* {
        auto agent = weak.lock();
        if (!agent) return nullptr;
        // The same file keeps its page (and the editor's place in it) across its versions.
        if (auto* page = dynamic_cast<PadArtifactPage*>(shown);
            page && page->address().chat == address.chat && page->address().file == address.file) {
            page->update(artifactContent(content), url);
            return page;
        }
        return Gtk::make_managed<PadArtifactPage>(address, artifactContent(content), url, ArtifactKind::sheet,
                                                  agent->madeFiles().shared_from_this());
    };
    auto* page = Gtk::make_managed<MacFileTabPage>(browser, agent, std::move(artifactPage));
    auto* bars = Gtk::make_managed<FileTabBars>(browser, agent, host, card.toolbar());
    card.setFileTabLayer(*page, *bars, [bars](const PageToolbar::FileBarLook& look) { return bars->layout(look); });
    card.addPageLayer(*Gtk::make_managed<ArtifactFloatsLayer>(browser, agent, host), true);
}

}  // namespace morvane
