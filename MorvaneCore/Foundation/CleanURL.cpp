#include "MorvaneCore/Foundation/CleanURL.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::CleanURL {

namespace {

bool isTracker(std::string_view key) {
    const std::string lower = Text::asciiLowercased(key);
    return lower.starts_with("utm_") || trackerKeys().contains(lower);
}

// Letters, marks and numbers of any script and -._~ stay; every other byte is escaped.
std::optional<std::string> directiveEncoded(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (i < length) {
        const std::int32_t start = i;
        UChar32 c;
        U8_NEXT(text.data(), i, length, c);
        if (c < 0) return std::nullopt;
        const bool kept = (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
        if (kept) {
            out.append(text.substr(start, i - start));
            continue;
        }
        for (std::int32_t k = start; k < i; ++k) {
            const auto byte = static_cast<unsigned char>(text[k]);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

std::string joined(std::vector<std::string>::const_iterator from, std::vector<std::string>::const_iterator to) {
    std::string out;
    for (auto it = from; it != to; ++it) out += (it == from ? "" : " ") + *it;
    return out;
}

}  // namespace

const std::unordered_set<std::string_view>& trackerKeys() {
    static const std::unordered_set<std::string_view> keys{
        "fbclid", "gclid",   "gclsrc",     "dclid",     "gbraid",        "wbraid",  "msclkid",     "yclid",
        "twclid", "ttclid",  "li_fat_id",  "mc_cid",    "mc_eid",        "igshid",  "_hsenc",      "_hsmi",
        "__hssc", "__hstc",  "__hsfp",     "hsctatracking", "mkt_tok",   "oly_anon_id", "oly_enc_id", "vero_id",
        "vero_conv", "_ga",  "_gl",        "s_cid",     "wickedid",      "rb_clickid", "ref_src",  "ref_url"};
    return keys;
}

std::string withoutTrackers(std::string_view address) {
    const std::size_t question = address.find('?');
    if (question == std::string_view::npos) return std::string(address);
    if (!address.starts_with("http://") && !address.starts_with("https://")) return std::string(address);
    const std::size_t hash = address.find('#', question + 1);
    const std::string_view query = address.substr(question + 1, hash == std::string_view::npos ? std::string_view::npos : hash - question - 1);

    std::vector<std::string_view> kept;
    bool dropped = false;
    for (std::size_t at = 0;;) {
        const std::size_t amp = query.find('&', at);
        const std::string_view part = query.substr(at, amp == std::string_view::npos ? std::string_view::npos : amp - at);
        if (isTracker(part.substr(0, part.find('=')))) dropped = true;
        else kept.push_back(part);
        if (amp == std::string_view::npos) break;
        at = amp + 1;
    }
    if (!dropped) return std::string(address);

    std::string out(address.substr(0, question));
    if (!kept.empty()) {
        out += '?';
        for (std::size_t i = 0; i < kept.size(); ++i) (out += i ? "&" : "") += kept[i];
    }
    if (hash != std::string_view::npos) out += address.substr(hash);
    return out;
}

std::string links(const std::vector<std::string>& addresses) {
    std::string out;
    for (std::size_t i = 0; i < addresses.size(); ++i) (out += i ? "\n" : "") += withoutTrackers(addresses[i]);
    return out;
}

std::optional<std::string> quote(std::string_view text, std::string_view address) {
    const std::vector<std::string> words = Text::words(text);
    if (words.empty()) return std::nullopt;
    const std::string quoted = joined(words.begin(), words.end());
    const std::string link = withoutTrackers(address.substr(0, address.find('#')));
    std::string directive;
    auto encoded = [](const std::string& plain) { return directiveEncoded(plain).value_or(plain); };
    if (words.size() <= 10) directive = encoded(quoted);
    else directive = encoded(joined(words.begin(), words.begin() + 5)) + "," + encoded(joined(words.end() - 5, words.end()));
    return "\u201C" + quoted + "\u201D\n" + link + "#:~:text=" + directive;
}

std::vector<UUID> tabsToCopy(const std::unordered_set<UUID>& picked, const std::vector<UUID>& listed, const std::optional<UUID>& open) {
    if (picked.empty()) return open ? std::vector<UUID>{*open} : std::vector<UUID>{};
    std::vector<UUID> out;
    std::unordered_set<UUID> seen;
    for (const UUID& id : listed)
        if (picked.contains(id)) {
            out.push_back(id);
            seen.insert(id);
        }
    std::vector<UUID> rest;
    for (const UUID& id : picked)
        if (!seen.contains(id)) rest.push_back(id);
    // Upper-case id texts sort as the ids' bytes do.
    std::sort(rest.begin(), rest.end(), [](const UUID& a, const UUID& b) { return a.string() < b.string(); });
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

}  // namespace morvane::CleanURL
