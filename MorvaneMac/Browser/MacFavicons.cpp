#include "MorvaneMac/Browser/MacFavicons.h"
#include "MorvaneCore/Foundation/SiteHost.h"

#include <algorithm>
#include <chrono>
#include <fstream>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdk.h>
#include <glib.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/SiteIcons/MobileFavicons.h"
#include "MorvaneCore/SiteIcons/SiteIcon.h"
#include "MorvaneKit/Platform/ChildIconDecoder.h"
#include "MorvaneKit/Platform/Deadline.h"
#include "MorvaneKit/Platform/IconImage.h"
#include "MorvaneKit/Platform/Worker.h"

namespace morvane {

struct MacFavicons::State {
    std::filesystem::path directory;
    std::unordered_map<std::string, Glib::RefPtr<Gdk::Texture>> memory;
    std::set<std::string> inFlight;
    std::set<std::string> checked;  // fetched from a live page's links this run
    // Remembered for the run so a sidebar redraw neither reads the disk again for a site without
    // a file nor fetches a home page again that gave no icon.
    std::set<std::string> missedOnDisk;
    std::set<std::string> failedHomePage;
    // Sites whose stored file is being decoded again at icon size on a worker.
    std::set<std::string> rereading;
    // Sites one of whose icons kept a reader busy past its bound: none of their candidates is
    // tried again this run.
    std::set<std::string> tooSlow;
    HTTPClient client;
    sigc::signal<void()> didChange;

    static HTTPClient::Options clientOptions() {
        HTTPClient::Options options;
        options.userAgent = "";
        options.ioTimeout = std::chrono::seconds(8);
        return options;
    }
    State() : client(clientOptions()) {}
};

namespace {

constexpr std::chrono::seconds requestTimeout{8};
constexpr std::size_t iconLimit = 4 << 20;
// A head may name thousands of icons; the first links are ranked and only the best few are
// fetched, one after another, before the site's /favicon.ico.
constexpr std::size_t keptLinks = 64;
constexpr std::size_t fetchedIcons = 6;

bool mentionsIcon(std::string_view rel) {
    for (std::size_t at = 0; at + 4 <= rel.size(); ++at)
        if (g_ascii_strncasecmp(rel.data() + at, "icon", 4) == 0) return true;
    return false;
}

bool isWeb(const URL& url) { return url.hasScheme("https") || url.hasScheme("http"); }

// The bytes as text: UTF-8 (a character cut at the end of the read is dropped), else Latin-1.
std::string decodeHTML(std::string bytes) {
    const char* end = nullptr;
    if (!g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), &end)) {
        std::size_t valid = static_cast<std::size_t>(end - bytes.data());
        // Only an incomplete sequence in the last three bytes counts as a cut, not as bad text.
        bool cut = bytes.size() - valid < 4 &&
                   g_utf8_get_char_validated(bytes.data() + valid, static_cast<gssize>(bytes.size() - valid)) ==
                       static_cast<gunichar>(-2);
        if (cut) {
            bytes.resize(valid);
        } else {
            std::string text;
            text.reserve(bytes.size() * 2);
            for (unsigned char c : bytes) {
                char buffer[6];
                int n = g_unichar_to_utf8(c, buffer);
                text.append(buffer, static_cast<std::size_t>(n));
            }
            return text;
        }
    }
    return bytes;
}

// A stored icon of at most this many bytes, a PNG as this version stores them, that declares no
// more than an icon's size is read at once; another was stored as it came by an earlier version
// and is decoded again apart.
constexpr std::size_t smallFileLimit = 64 * 1024;
constexpr std::string_view pngSignature{"\x89PNG\r\n\x1a\n", 8};

// Icons are decoded on a queue of their own, at most two children at a time: a page that names
// many slow icons, or moves through many sites, costs two processors at the most and never holds
// the shared workers that attached files, made files and the keyring wait on.
WorkerQueue& iconQueue() {
    static WorkerQueue* queue = new WorkerQueue(2);
    return *queue;
}

struct Decoded {
    std::optional<IconImage> icon;
    bool tooSlow = false;  // the child was stopped for time
};

// An icon usable at least 8 pixels wide, decoded at icon size in the reader program under its
// time and memory bounds; a thread of the icon queue waits for it.
Task<Decoded> decodeOffMainThread(std::string bytes) {
    auto work = [bytes = std::move(bytes)] { return ChildIconDecoder::decode(bytes); };
    auto decoded = co_await runOnWorker(iconQueue(), std::move(work));
    if (!decoded) co_return Decoded{};
    if (!*decoded) co_return Decoded{std::nullopt, decoded->error() == ChildIconDecoder::Failure::tooSlow};
    if ((*decoded)->declared.width < 8) co_return Decoded{};
    co_return Decoded{std::move(**decoded)};
}

// Written on a worker: the file reaches the disk before it replaces the old one, which can take
// long on a busy disk. A failure is ignored.
Task<void> writeOffMainThread(std::filesystem::path path, std::string bytes) {
    auto write = [path = std::move(path), bytes = std::move(bytes)] { (void)writeFileAtomically(path, bytes); };
    (void)co_await runOnWorker(std::move(write));
}

Glib::RefPtr<Gdk::Texture> textureOf(const IconImage& image) {
    return Glib::wrap(gdk_texture_new_for_pixbuf(image.pixbuf.get()));
}

// The first `limit` bytes of the file and whether that was all of it; none when it cannot be read.
std::optional<std::pair<std::string, bool>> readHead(const std::filesystem::path& path, std::size_t limit) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    if (error || !file) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(std::min<std::uintmax_t>(size, limit + 1)), '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file.bad()) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    bool whole = bytes.size() <= limit;
    if (!whole) bytes.resize(limit);
    return std::pair{std::move(bytes), whole};
}

// For a public page, every connection is checked against local addresses as it is made.
HTTPRequest requestFor(std::string address, bool publicOnly) {
    HTTPRequest request = HTTPRequest::get(std::move(address));
    request.publicAddressesOnly = publicOnly;
    return request;
}

Task<std::optional<std::string>> fetchBody(std::weak_ptr<MacFavicons::State> weak, std::string address, bool publicOnly) {
    auto state = weak.lock();
    if (!state) co_return std::nullopt;
    auto request = state->client.fetch(requestFor(std::move(address), publicOnly), iconLimit);
    state.reset();
    auto result = co_await withDeadline(std::chrono::milliseconds(requestTimeout), "The icon request", std::move(request));
    if (!result || !*result) co_return std::nullopt;
    const HTTPResult& answer = **result;
    if (answer.status < 200 || answer.status > 299) co_return std::nullopt;
    co_return answer.body;
}

// Tries the candidates in order and keeps the first usable image.
Task<bool> tryNext(std::weak_ptr<MacFavicons::State> weak, std::vector<std::string> candidates, std::string key,
                   bool publicOnly) {
    for (const auto& address : candidates) {
        auto body = co_await fetchBody(weak, address, publicOnly);
        auto state = weak.lock();
        if (!state) co_return false;
        if (!body) continue;
        state.reset();
        auto result = co_await decodeOffMainThread(std::move(*body));
        state = weak.lock();
        if (!state) co_return false;
        // A site that sent one icon built to keep a reader busy may send more.
        if (result.tooSlow) {
            state->tooSlow.insert(key);
            break;
        }
        auto& decoded = result.icon;
        if (!decoded) continue;
        state->inFlight.erase(key);
        state->missedOnDisk.erase(key);
        state->memory[key] = textureOf(*decoded);
        if (!decoded->png.empty()) {
            std::string name = key;
            std::replace(name.begin(), name.end(), '/', '_');
            auto path = state->directory / (name + ".png");
            state.reset();
            co_await writeOffMainThread(std::move(path), std::move(decoded->png));
            state = weak.lock();
            if (!state) co_return true;
        }
        state->didChange.emit();
        co_return true;
    }
    if (auto state = weak.lock()) state->inFlight.erase(key);
    co_return false;
}

// A public site's page, and the icons it names, may not lead to this machine or the local network
// whatever their names resolve to.
Task<void> fetchHomePage(std::weak_ptr<MacFavicons::State> weak, std::string home, std::string key, bool publicOnly) {
    auto state = weak.lock();
    if (!state) co_return;
    std::string base = home;
    std::string bytes;
    {
        auto sending = state->client.send(requestFor(home, publicOnly));
        state.reset();
        auto response = co_await withDeadline(std::chrono::milliseconds(requestTimeout), "The home page request",
                                              std::move(sending));
        if (response && *response) {
            HTTPResponse& answer = **response;
            if (!answer.finalURL().empty()) base = answer.finalURL();
            // Read as a stream: the rest of a long page is never downloaded.
            while (bytes.size() < MacFavicons::homePageLimit) {
                auto chunk = co_await withDeadline(std::chrono::milliseconds(requestTimeout), "The home page body",
                                                   answer.nextChunk());
                if (!chunk || !*chunk || (*chunk)->empty()) break;
                bytes += **chunk;
            }
            if (bytes.size() > MacFavicons::homePageLimit) bytes.resize(MacFavicons::homePageLimit);
        }
    }
    // Read on a worker: the head of a hostile page may hold any number of tags.
    auto read = [bytes = std::move(bytes), base = std::move(base)]() mutable {
        std::vector<std::string> candidates;
        auto baseURL = URL::parse(base);
        if (!baseURL) return candidates;
        std::vector<MobileFavicons::IconLink> links;
        for (auto& link : MobileFavicons::readLinks(decodeHTML(std::move(bytes)))) {
            if (links.size() == keptLinks) break;
            // Stylesheets and the like take no place of an icon; the ranking reads the rel exactly.
            if (mentionsIcon(link.rel)) links.push_back(std::move(link));
        }
        for (auto& address : MobileFavicons::bestFirst(links, *baseURL)) {
            if (candidates.size() == fetchedIcons) break;
            if (URL::parse(address)) candidates.push_back(std::move(address));
        }
        if (auto fallback = URL::parse("/favicon.ico", *baseURL)) candidates.push_back(fallback->absoluteString());
        return candidates;
    };
    auto links = co_await runOnWorker(std::move(read));
    if (!weak.lock()) co_return;
    auto candidates = links ? std::move(*links) : std::vector<std::string>{};
    bool found = co_await tryNext(weak, std::move(candidates), key, publicOnly);
    if (auto alive = weak.lock(); alive && !found) alive->failedHomePage.insert(key);
}

// A stored file too large for an icon is decoded again at icon size and replaced by the small
// one; one that does not decode within the bounds is left as it is and not shown.
Task<void> rereadStored(std::weak_ptr<MacFavicons::State> weak, std::string key, std::filesystem::path file) {
    auto read = [file] { return readHead(file, iconLimit); };
    auto head = co_await runOnWorker(std::move(read));
    std::optional<IconImage> decoded;
    if (head && *head && (*head)->second) decoded = (co_await decodeOffMainThread(std::move((*head)->first))).icon;
    auto state = weak.lock();
    if (!state) co_return;
    state->rereading.erase(key);
    // A fresh icon fetched meanwhile wins over the old file.
    if (state->memory.contains(key)) co_return;
    if (!decoded) {
        state->missedOnDisk.insert(key);
        co_return;
    }
    state->memory[key] = textureOf(*decoded);
    if (!decoded->png.empty()) {
        state.reset();
        co_await writeOffMainThread(std::move(file), std::move(decoded->png));
        state = weak.lock();
        if (!state) co_return;
    }
    state->didChange.emit();
}

}  // namespace

MacFavicons& MacFavicons::shared() {
    static MacFavicons* cache = new MacFavicons();
    return *cache;
}

std::filesystem::path MacFavicons::defaultDirectory() {
    return std::filesystem::path(g_get_user_data_dir()) / "dil.bftjuv.ogayvch.vzm" / "SiteIcons";
}

MacFavicons::MacFavicons(std::optional<std::filesystem::path> directory) : state_(std::make_shared<State>()) {
    state_->directory = directory ? *directory : defaultDirectory();
    std::error_code ignored;
    std::filesystem::create_directories(state_->directory, ignored);
}

MacFavicons::~MacFavicons() = default;

sigc::signal<void()>& MacFavicons::didChange() { return state_->didChange; }
const std::filesystem::path& MacFavicons::directory() const { return state_->directory; }

std::optional<std::string> MacFavicons::siteKey(std::string_view address) {
    auto url = URL::parse(address);
    if (!url) return std::nullopt;
    auto host = url->host();
    if (!host) return std::nullopt;
    return morvane::siteKey(*host);
}

std::filesystem::path MacFavicons::fileFor(const std::string& key) const {
    std::string name = key;
    std::replace(name.begin(), name.end(), '/', '_');
    return state_->directory / (name + ".png");
}

Glib::RefPtr<Gdk::Texture> MacFavicons::icon(std::string_view address) {
    auto key = siteKey(address);
    if (!key) return {};
    if (auto it = state_->memory.find(*key); it != state_->memory.end()) return it->second;
    if (state_->missedOnDisk.contains(*key) || state_->rereading.contains(*key)) return {};
    auto file = fileFor(*key);
    auto head = readHead(file, smallFileLimit);
    if (!head) {
        state_->missedOnDisk.insert(*key);
        return {};
    }
    auto& [bytes, whole] = *head;
    const bool png = bytes.starts_with(pngSignature);
    auto size = png ? IconImages::declaredSize(bytes) : std::nullopt;
    if (!whole || (!png && !bytes.empty()) || (size && std::max(size->width, size->height) > IconImages::side)) {
        state_->rereading.insert(*key);
        spawn(rereadStored(state_, *key, std::move(file)));
        return {};
    }
    auto decoded = size ? IconImages::decode(bytes) : std::nullopt;
    if (!decoded) {
        state_->missedOnDisk.insert(*key);
        return {};
    }
    auto held = textureOf(*decoded);
    state_->memory[*key] = held;
    return held;
}

void MacFavicons::fetchFromHomePage(std::string_view address) {
    auto url = URL::parse(address);
    auto key = siteKey(address);
    if (!url || !key) return;
    if (state_->memory.contains(*key) || state_->inFlight.contains(*key) || state_->checked.contains(*key) ||
        state_->failedHomePage.contains(*key) || state_->tooSlow.contains(*key))
        return;
    if (icon(address) || state_->rereading.contains(*key)) return;
    if (!isWeb(*url)) return;
    auto home = URL::parse("/", *url);
    if (!home) return;
    state_->inFlight.insert(*key);
    spawn(fetchHomePage(state_, home->absoluteString(), *key, !SiteIcon::isLocal(url->host().value_or(""))));
}

bool MacFavicons::fetching(std::string_view address) const {
    auto key = siteKey(address);
    return key && state_->inFlight.contains(*key);
}

void MacFavicons::fetch(std::string_view pageAddress, const std::vector<std::string>& candidates) {
    auto page = URL::parse(pageAddress);
    auto key = siteKey(pageAddress);
    if (!page || !key) return;
    if (state_->checked.contains(*key) || state_->inFlight.contains(*key) || state_->tooSlow.contains(*key)) return;
    if (!isWeb(*page)) return;
    state_->checked.insert(*key);
    std::vector<std::string> list;
    for (const auto& candidate : candidates) {
        if (list.size() == fetchedIcons) break;
        if (auto resolved = URL::parse(candidate, *page); resolved && SiteIcon::mayFetch(*resolved, *page))
            list.push_back(resolved->absoluteString());
    }
    if (auto fallback = URL::parse("/favicon.ico", *page)) {
        if (std::find(list.begin(), list.end(), fallback->absoluteString()) == list.end())
            list.push_back(fallback->absoluteString());
    }
    state_->inFlight.insert(*key);
    spawn(tryNext(state_, std::move(list), *key, !SiteIcon::isLocal(page->host().value_or(""))));
}

}  // namespace morvane
