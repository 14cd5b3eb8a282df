#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <gdkmm/texture.h>
#include <sigc++/sigc++.h>

#include "MorvaneKit/Platform/HTTPClient.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// One icon per visited site: in memory for the run, and as a PNG file per site on disk, both at
// icon size whatever size the site's picture declares. Learns icons from a finished page's links
// or, for a site with none, from its home page. Main thread; pages are read on worker threads,
// and fetched pictures are decoded in the reader program, bounded in time and memory.
class MacFavicons {
public:
    // Announced after every icon stored.
    static constexpr const char* didChangeName = "MorvaneMacFaviconsDidChange";
    // How much of a home page is read for its icon links.
    static constexpr std::size_t homePageLimit = 200'000;

    // The one cache of the application, in the default folder.
    static MacFavicons& shared();
    // The icon folder: $XDG_DATA_HOME/dil.bftjuv.ogayvch.vzm/SiteIcons.
    static std::filesystem::path defaultDirectory();

    // `directory` (or the default one) is created when missing; a failure to create it is ignored.
    explicit MacFavicons(std::optional<std::filesystem::path> directory = std::nullopt);
    ~MacFavicons();
    MacFavicons(const MacFavicons&) = delete;
    MacFavicons& operator=(const MacFavicons&) = delete;

    // The site's icon, from memory or its file; null when there is none. A file stored larger
    // than an icon, or not as PNG, is decoded again at icon size apart and replaced: null until
    // then, and didChange fires when it is done.
    Glib::RefPtr<Gdk::Texture> icon(std::string_view address);
    // Fetches the site's icon from its home page when nothing is known about it; returns at once.
    void fetchFromHomePage(std::string_view address);
    // A page of the site finished with these icon links: fetches the site's icon once per run.
    // Candidates are tried in order until one decodes; once a child decoding one of a site's
    // icons is stopped for time, no more of that site's candidates are tried this run.
    void fetch(std::string_view pageAddress, const std::vector<std::string>& candidates);
    // Whether the site's icon is being fetched and decoded now.
    bool fetching(std::string_view address) const;

    // Fires after an icon is stored; the browser model counts these for its favicon revision.
    sigc::signal<void()>& didChange();
    const std::filesystem::path& directory() const;
    // The site key of an address: its host in lower case without a leading "www.".
    static std::optional<std::string> siteKey(std::string_view address);
    // The site's file inside the folder ("/" in the key becomes "_").
    std::filesystem::path fileFor(const std::string& key) const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace morvane
