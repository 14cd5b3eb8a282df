#include "MorvaneCore/Links/GmailPreview.h"

#include <charconv>
#include <chrono>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/TextClasses.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {

std::optional<std::string> tagText(std::string_view text, std::string_view name) {
    const std::string open = "<" + std::string(name) + ">", close = "</" + std::string(name) + ">";
    const auto start = text.find(open);
    if (start == std::string_view::npos) return std::nullopt;
    const auto end = text.find(close, start + open.size());
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(text.substr(start + open.size(), end - start - open.size()));
}

std::string decoded(std::string text) {
    for (auto [from, to] : {std::pair<std::string_view, std::string_view>{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"},
                            {"&quot;", "\""}, {"&#39;", "'"}}) {
        text = Text::replacingAll(std::move(text), from, to);
    }
    return text;
}

std::optional<std::string> entryLink(std::string_view entry) {
    const auto start = entry.find("<link");
    if (start == std::string_view::npos) return std::nullopt;
    const auto end = entry.find('>', start);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view tag = entry.substr(start, end - start);
    const auto href = tag.find("href=\"");
    if (href == std::string_view::npos) return std::nullopt;
    const auto close = tag.find('"', href + 6);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(tag.substr(href + 6, close - href - 6));
}

}  // namespace

std::optional<std::string> GmailPreview::googleAccount(std::string_view address, std::string_view onHost) {
    auto url = URL::parse(address);
    if (!url || url->host() != onHost) return std::nullopt;
    const auto components = url->pathComponents();
    std::string account = "0";
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (components[i] != "u") continue;
        // The root "/" is a component of its own; "u" followed by nothing keeps account 0.
        if (i + 1 < components.size()) account = components[i + 1];
        break;
    }
    return account;
}

std::optional<std::string> GmailPreview::feedURL(std::string_view address) {
    auto account = googleAccount(address, host);
    if (!account) return std::nullopt;
    return "https://" + std::string(host) + "/mail/u/" + *account + "/feed/atom";
}

std::optional<std::string> GmailPreview::composeURL(std::string_view address) {
    auto feed = feedURL(address);
    if (!feed) return std::nullopt;
    return feed->replace(feed->rfind("/feed/atom"), 10, "/#inbox?compose=new");
}

std::optional<GmailPreview::Inbox> GmailPreview::parse(std::string_view feed, int limit) {
    if (feed.find("<feed") == std::string_view::npos) return std::nullopt;
    Inbox inbox;
    if (auto count = tagText(feed, "fullcount")) {
        std::string_view digits = *count;
        // One sign at most: "+-5" is no count.
        if (digits.starts_with('+')) {
            digits.remove_prefix(1);
            if (digits.starts_with('-')) digits = {};
        }
        int value = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size() && !digits.starts_with("+"))
            inbox.unread = value;
    }
    std::string_view rest = feed;
    while (static_cast<int>(inbox.mails.size()) < limit) {
        const auto start = rest.find("<entry>");
        if (start == std::string_view::npos) break;
        const auto end = rest.find("</entry>", start + 7);
        if (end == std::string_view::npos) break;
        const std::string_view entry = rest.substr(start + 7, end - start - 7);
        Mail mail;
        if (auto author = tagText(entry, "author")) mail.from = decoded(tagText(*author, "name").value_or(""));
        mail.subject = decoded(tagText(entry, "title").value_or(""));
        mail.snippet = decoded(tagText(entry, "summary").value_or(""));
        auto when = tagText(entry, "issued");
        if (!when) when = tagText(entry, "modified");
        if (when) {
            mail.received = ISO8601::internetDateTime(*when, {.fraction = true, .lowerCase = true});
        }
        if (auto link = entryLink(entry)) mail.link = decoded(*link);
        inbox.mails.push_back(std::move(mail));
        rest = rest.substr(end + 8);
    }
    return inbox;
}

std::string GmailPreview::age(Date of, Date now) {
    const long long s = std::chrono::duration_cast<std::chrono::seconds>(now - of).count();
    if (s < 0) return "0s";
    if (s < 60) return std::to_string(s) + "s";
    if (s <= 3599) return std::to_string(s / 60) + "m";
    if (s > 86399) return std::to_string(s / 86400) + "d";
    return std::to_string(s / 3600) + "h";
}

}  // namespace morvane
