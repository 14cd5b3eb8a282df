#include "MorvaneMac/Browser/MacFavicons.h"
#include "MorvaneCore/Foundation/SiteHost.h"

#include <algorithm>
#include <chrono>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdk.h>
#include <glib.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/SiteIcons/MobileFavicons.h"
#include "MorvaneCore/SiteIcons/SiteIcon.h"
#include "MorvaneKit/Platform/Deadline.h"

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

struct Decoded {
    Glib::RefPtr<Gdk::Texture> texture;
    std::string png;
};

// An image at least 8 pixels wide, and its PNG form.
std::optional<Decoded> decodeImage(const std::string& bytes) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
    ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
    GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    std::optional<Decoded> decoded;
    if (pixbuf && gdk_pixbuf_get_width(pixbuf) >= 8) {
        Decoded d;
        d.texture = Glib::wrap(gdk_texture_new_for_pixbuf(pixbuf));
        gchar* buffer = nullptr;
        gsize size = 0;
        if (gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr)) {
            d.png.assign(buffer, size);
            g_free(buffer);
        }
        decoded = std::move(d);
    }
    g_object_unref(loader);
    return decoded;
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
        auto decoded = decodeImage(*body);
        if (!decoded) continue;
        state->inFlight.erase(key);
        state->missedOnDisk.erase(key);
        state->memory[key] = decoded->texture;
        if (!decoded->png.empty()) {
            std::string name = key;
            std::replace(name.begin(), name.end(), '/', '_');
            (void)writeFileAtomically(state->directory / (name + ".png"), decoded->png);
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
    auto baseURL = URL::parse(base);
    std::vector<std::string> candidates;
    if (baseURL) {
        for (auto& address : MobileFavicons::iconLinks(decodeHTML(std::move(bytes)), *baseURL))
            if (URL::parse(address)) candidates.push_back(std::move(address));
        if (auto fallback = URL::parse("/favicon.ico", *baseURL)) candidates.push_back(fallback->absoluteString());
    }
    if (!weak.lock()) co_return;
    bool found = co_await tryNext(weak, std::move(candidates), key, publicOnly);
    if (auto alive = weak.lock(); alive && !found) alive->failedHomePage.insert(key);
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
    if (state_->missedOnDisk.contains(*key)) return {};
    GError* error = nullptr;
    GdkTexture* texture = gdk_texture_new_from_filename(fileFor(*key).c_str(), &error);
    if (error) g_error_free(error);
    if (!texture) {
        state_->missedOnDisk.insert(*key);
        return {};
    }
    auto held = Glib::wrap(texture);
    state_->memory[*key] = held;
    return held;
}

void MacFavicons::fetchFromHomePage(std::string_view address) {
    auto url = URL::parse(address);
    auto key = siteKey(address);
    if (!url || !key) return;
    if (state_->memory.contains(*key) || state_->inFlight.contains(*key) || state_->checked.contains(*key) ||
        state_->failedHomePage.contains(*key))
        return;
    if (icon(address)) return;
    if (!isWeb(*url)) return;
    auto home = URL::parse("/", *url);
    if (!home) return;
    state_->inFlight.insert(*key);
    spawn(fetchHomePage(state_, home->absoluteString(), *key, !SiteIcon::isLocal(url->host().value_or(""))));
}

void MacFavicons::fetch(std::string_view pageAddress, const std::vector<std::string>& candidates) {
    auto page = URL::parse(pageAddress);
    auto key = siteKey(pageAddress);
    if (!page || !key) return;
    if (state_->checked.contains(*key) || state_->inFlight.contains(*key)) return;
    if (!isWeb(*page)) return;
    state_->checked.insert(*key);
    std::vector<std::string> list;
    for (const auto& candidate : candidates)
        if (auto resolved = URL::parse(candidate, *page); resolved && SiteIcon::mayFetch(*resolved, *page))
            list.push_back(resolved->absoluteString());
    if (auto fallback = URL::parse("/favicon.ico", *page)) {
        if (std::find(list.begin(), list.end(), fallback->absoluteString()) == list.end())
            list.push_back(fallback->absoluteString());
    }
    state_->inFlight.insert(*key);
    spawn(tryNext(state_, std::move(list), *key, !SiteIcon::isLocal(page->host().value_or(""))));
}

}  // namespace morvane
