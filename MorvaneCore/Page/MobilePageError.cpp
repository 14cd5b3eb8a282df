#include "MorvaneCore/Page/MobilePageError.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <tuple>
#include <vector>

#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Page/MobileLoadFailure.h"

namespace morvane {

namespace {

constexpr int offlineCodes[] = {-1009, -1005, -1020, -1018};
constexpr int notFoundCodes[] = {-1003, -1006};

bool among(std::span<const int> list, int code) { return std::find(list.begin(), list.end(), code) != list.end(); }

std::string normalised(std::string_view host) {
    const bool ascii = std::all_of(host.begin(), host.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::string out = ascii ? std::string(host) : Text::lowercased(host);
    if (ascii)
        for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (out.starts_with("www.")) out.erase(0, 4);
    return out;
}

const MobilePageError::Certificate* certificateOf(const MobilePageError::Kind& kind) {
    if (auto* notPrivate = std::get_if<MobilePageError::NotPrivate>(&kind)) return &notPrivate->certificate;
    return nullptr;
}

}  // namespace

MobilePageError::Kind MobilePageError::classify(std::string_view domain, int code, std::string_view message, const Certificate& certificate) {
    if (domain != MobileLoadFailure::urlErrorDomain) return Other{std::string(message)};
    if (among(offlineCodes, code)) return Offline{};
    if (among(notFoundCodes, code)) return NotFound{};
    if (MobileLoadFailure::isCertificateCode(code)) return NotPrivate{certificate};
    return Other{std::string(message)};
}

MobilePageError::Certificate MobilePageError::certificate(std::optional<int> trustError, std::optional<std::string> issuedTo) {
    using K = Certificate::Kind;
    if (!trustError) return {K::other, std::nullopt};
    switch (*trustError) {
    case -67602: return {K::nameMismatch, std::move(issuedTo)};
    case -67818:
    case -67819: return {K::expired, std::nullopt};
    case -67843:
    case -67808:
    case -25318: return {K::untrusted, std::nullopt};
    default: return {K::other, std::nullopt};
    }
}

namespace {

// Plain ASCII without a carriage return is one character per byte, so it needs no segmenting.
bool simple(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\r'; });
}

std::vector<std::string> characters(std::string_view text) {
    if (!simple(text)) return Text::graphemes(text);
    std::vector<std::string> out;
    out.reserve(text.size());
    for (char c : text) out.emplace_back(1, c);
    return out;
}

// One row of the table, updated once per character of `x`.
template <class A, class B>
int levenshtein(const A& x, const B& y) {
    if (x.empty()) return int(y.size());
    if (y.empty()) return int(x.size());
    std::vector<int> row(y.size() + 1);
    for (std::size_t j = 0; j <= y.size(); ++j) row[j] = int(j);
    for (std::size_t i = 1; i <= x.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[y.size()];
}

}  // namespace

int MobilePageError::distance(std::string_view a, std::string_view b) {
    if (simple(a) && simple(b)) return levenshtein(a, b);
    return levenshtein(characters(a), characters(b));
}

std::optional<std::string> MobilePageError::suggestion(std::string_view host, const std::map<std::string, int>& visited) {
    const std::string failed = normalised(host);
    const auto failedCharacters = characters(failed);
    if (failedCharacters.size() < 6) return std::nullopt;
    const bool failedSimple = simple(failed);
    std::vector<std::tuple<int, int, std::string>> candidates;  // distance, -visits, host
    for (const auto& [key, visits] : visited) {
        std::string candidate = normalised(key);
        if (candidate == failed) return std::nullopt;
        if (candidate.empty()) continue;
        int d = 0;
        if (failedSimple && simple(candidate)) {
            // Lengths three apart are three edits apart at least.
            if (std::labs(long(candidate.size()) - long(failed.size())) >= 3) continue;
            d = levenshtein(std::string_view(candidate), std::string_view(failed));
        } else {
            const auto candidateCharacters = characters(candidate);
            if (std::labs(long(candidateCharacters.size()) - long(failedCharacters.size())) >= 3) continue;
            d = levenshtein(candidateCharacters, failedCharacters);
        }
        if (d < 3) candidates.emplace_back(d, -visits, std::move(candidate));
    }
    if (candidates.empty()) return std::nullopt;
    return std::get<2>(*std::min_element(candidates.begin(), candidates.end()));
}

std::string MobilePageError::label(const Action& action) {
    using T = Action::Type;
    switch (action.type) {
    case T::goTo: return "Go to " + action.host;
    case T::reload: return "Try again";
    case T::search: return "Search for it";
    case T::goBack: return "Go back";
    case T::closeTab: return "Close tab";
    case T::goOnAnyway: return "Go on anyway";
    }
    return "";
}

std::string MobilePageError::labelFor(const Action& action) const {
    if (action.type == Action::Type::reload && std::holds_alternative<Stopped>(kind)) return "Reload";
    if (action.type == Action::Type::goOnAnyway && certificateOf(kind)) return "Go on to " + host + " anyway";
    return label(action);
}

std::string MobilePageError::symbol() const {
    switch (kind.index()) {
    case 0: return "magnifyingglass";
    case 1: return "exclamationmark.shield.fill";
    case 2: return "exclamationmark.triangle";
    case 3: return "wifi.slash";
    default: return "bolt.horizontal.circle";
    }
}

std::string MobilePageError::title() const {
    switch (kind.index()) {
    case 0: return "Can\u2019t find " + host;
    case 1: return "This connection is not private";
    case 2: return "This page couldn\u2019t load";
    case 3: return "You are offline";
    default: return "This page stopped responding";
    }
}

std::string MobilePageError::code() const {
    using K = Certificate::Kind;
    if (const auto* certificate = certificateOf(kind)) {
        switch (certificate->kind) {
        case K::nameMismatch: return "CERTIFICATE NAME MISMATCH";
        case K::expired: return "CERTIFICATE EXPIRED";
        case K::untrusted: return "CERTIFICATE NOT TRUSTED";
        case K::other: return "CERTIFICATE ERROR";
        }
    }
    switch (kind.index()) {
    case 0: return "SERVER NOT FOUND";
    case 2: return "PAGE NOT LOADED";
    case 3: return "NO INTERNET";
    default: return "PAGE PROCESS ENDED";
    }
}

std::string MobilePageError::message() const {
    using K = Certificate::Kind;
    const std::string pretending = " Someone may be pretending to be " + host + " to read what you type.";
    if (const auto* certificate = certificateOf(kind)) {
        switch (certificate->kind) {
        case K::nameMismatch: return "The site\u2019s certificate is for a different address." + pretending;
        case K::expired: return "The site\u2019s certificate has expired." + pretending;
        case K::untrusted:
        case K::other: return "The site\u2019s certificate isn\u2019t trusted." + pretending;
        }
    }
    if (const auto* notFound = std::get_if<NotFound>(&kind))
        return notFound->suggestion ? "No site answers at this address. It looks close to one you visit often." : "No site answers at this address.";
    if (const auto* other = std::get_if<Other>(&kind)) return other->message;
    if (std::holds_alternative<Offline>(kind))
        return std::string(PlatformWords::thisComputerAtStart) + " has no internet connection. The page loads by itself when it is back.";
    return "It used too much memory and was closed. Your other tabs are fine. What you typed into forms may be lost.";
}

std::optional<std::string> MobilePageError::details() const {
    using K = Certificate::Kind;
    const auto* certificate = certificateOf(kind);
    if (!certificate) return std::nullopt;
    const std::string copy = " A real site does not do this; a copy of one often does.";
    switch (certificate->kind) {
    case K::nameMismatch:
        if (certificate->issuedTo) return "The certificate was issued to " + *certificate->issuedTo + ", not " + host + "." + copy;
        return "The certificate was issued to a different address." + copy;
    case K::expired: return "The certificate\u2019s dates have passed, or " + std::string(PlatformWords::thisComputer) + "\u2019s clock is wrong.";
    case K::untrusted: return "No authority " + std::string(PlatformWords::thisComputer) + " trusts vouches for the certificate.";
    case K::other: return "The certificate couldn\u2019t be checked.";
    }
    return std::nullopt;
}

std::pair<MobilePageError::Action, std::optional<MobilePageError::Action>> MobilePageError::actions() const {
    using T = Action::Type;
    if (const auto* notFound = std::get_if<NotFound>(&kind)) {
        if (notFound->suggestion) return {{T::goTo, *notFound->suggestion}, Action{T::search, {}}};
        return {{T::search, {}}, Action{T::reload, {}}};
    }
    if (certificateOf(kind)) return {{T::goBack, {}}, std::nullopt};
    if (std::holds_alternative<Stopped>(kind)) return {{T::reload, {}}, Action{T::closeTab, {}}};
    return {{T::reload, {}}, std::nullopt};
}

}  // namespace morvane
