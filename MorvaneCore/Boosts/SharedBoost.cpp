/*
 * Turns a boost into a compact link and back, and judges whether it may be shared or installed.
 * Going out, the constructor keeps only settings that differ from their defaults, `payload` writes
 * them as JSON, deflates and encodes them, and `link` or `installURL` adds the address once
 * `problems` finds nothing. Coming in, `fromLink` reverses those steps and `fromJson` fills the
 * fields, checking only their types. A caller must therefore ask `problems` before using `boost`
 * on anything received.
 */
#include "MorvaneCore/Boosts/SharedBoost.h"

#include <algorithm>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Foundation/PublicSuffix.h"
#include "MorvaneCore/Foundation/RawDeflate.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Sidebar/FolderShareLink.h"

namespace morvane {

namespace {

std::string curlyQuoted(std::string_view text) { return "\u201C" + std::string(text) + "\u201D"; }

bool isAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Letter or number of any script, judged by the character's first code point.
bool isLetterOrNumber(std::string_view character) {
    UChar32 c = 0;
    std::int32_t i = 0;
    U8_NEXT(character.data(), i, static_cast<std::int32_t>(character.size()), c);
    // U8_NEXT gives a negative value for malformed bytes; they count as no letter and so end a
    // word in `fetchIssue`.
    if (c < 0) return false;
    return u_isalpha(c) || (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0;
}

// A hyphen, letters a to z and a hyphen, once, at the start.
std::string_view withoutVendorPrefix(std::string_view word) {
    // "-webkit-image-set" becomes "image-set", while "--x" stays whole because no letter stands
    // between its hyphens. Capitals are not handled, so the word must already be in lower case.
    if (word.size() < 3 || word[0] != '-') return word;
    std::size_t i = 1;
    while (i < word.size() && word[i] >= 'a' && word[i] <= 'z') ++i;
    if (i == 1 || i >= word.size() || word[i] != '-') return word;
    return word.substr(i + 1);
}

// An absent value passes; NaN fails, since both comparisons are false for it.
bool inRange(const std::optional<double>& v, double lo, double hi) { return !v || (*v >= lo && *v <= hi); }

}  // namespace

// A setting at its default stays absent, and `boost` fills the same default in again. The
// constants 0.125, 50 and 1 must therefore agree in both places, or a setting would change on its
// way through a link.
SharedBoost::SharedBoost(const Boost& b) : name(b.name), host(Boost::siteHost(b.host)) {
    // Without strength, both hues are left out too, so a boost with hue 0.6 and strength 0 comes
    // back with hue 0.
    if (b.strength > 0) {
        hue = b.hue, strength = b.strength;
        if (b.darkHue != 0.125) darkHue = b.darkHue;
    }
    if (b.invert) invert = true;
    if (b.contrast != 50) contrast = b.contrast;
    if (b.brightness != 50) brightness = b.brightness;
    if (b.saturation != 50) saturation = b.saturation;
    // The font travels by name, not index, so reordering the font list does not change what
    // existing links mean. An index outside the list is left out.
    if (b.font && *b.font >= 0 && *b.font < static_cast<std::int64_t>(Boost::fonts.size())) font = std::string(Boost::fonts[static_cast<std::size_t>(*b.font)]);
    if (b.textScale != 1) textScale = b.textScale;
    if (b.textCase != Boost::TextCase::none) textCase = std::string(rawValue(b.textCase));
    if (!b.zapped.empty()) zapped = b.zapped;
    if (!Text::trimmingWhitespaceAndNewlines(b.css).empty()) css = b.css;
}

SharedBoost::SharedBoost(std::string name_, std::string_view host_, std::optional<std::string> about_, std::optional<std::string> by_,
                         std::optional<std::string> preview_)
    : name(std::move(name_)), host(Boost::siteHost(host_)), about(std::move(about_)), by(std::move(by_)), preview(std::move(preview_)) {}

Boost SharedBoost::boost() const {
    Boost b(UUID::random(), host, name);
    b.hue = hue.value_or(0);
    b.strength = strength.value_or(0);
    b.darkHue = darkHue.value_or(0.125);
    b.invert = invert.value_or(false);
    b.contrast = contrast.value_or(50);
    b.brightness = brightness.value_or(50);
    b.saturation = saturation.value_or(50);
    b.textScale = textScale.value_or(1);
    // A font name not in the list leaves the font unset, and an unknown text case becomes none;
    // `problems` is where both get reported.
    if (font) {
        auto at = std::find(Boost::fonts.begin(), Boost::fonts.end(), *font);
        if (at != Boost::fonts.end()) b.font = at - Boost::fonts.begin();
    }
    if (textCase) b.textCase = enumFromRaw<Boost::TextCase>(*textCase).value_or(Boost::TextCase::none);
    b.zapped = zapped.value_or(std::vector<std::string>{});
    b.css = css.value_or("");
    return b;
}

// Judged by the resulting style sheet, not by which fields are present: a contrast of 50 written
// out counts the same as none.
bool SharedBoost::isEmpty() const { return boost().stylesheet(false).empty(); }

std::vector<std::string> SharedBoost::problems() const {
    std::vector<std::string> out;
    if (v != version) out.push_back("Made by a newer Qor (format " + std::to_string(v) + ").");
    // Surrounding whitespace does not count towards the limit, and a name of nothing but
    // whitespace counts as missing.
    const std::string trimmed = Text::trimmingWhitespaceAndNewlines(name);
    if (trimmed.empty()) out.emplace_back("It has no name.");
    if (Text::graphemeCount(trimmed) > nameLimit) out.push_back("Its name is longer than " + std::to_string(nameLimit) + " characters.");
    if (about && Text::graphemeCount(*about) > aboutLimit) out.push_back("Its description is longer than " + std::to_string(aboutLimit) + " characters.");
    if (!isHost(host)) out.push_back(curlyQuoted(host) + " isn\u2019t a site.");
    if (by && !isGitHubName(*by)) out.push_back(curlyQuoted(*by) + " isn\u2019t a GitHub user name.");
    if (preview && !FolderShareLink::webURL(*preview)) out.emplace_back("Its preview page isn\u2019t a web address.");
    // Holds references to this object's fields, so a Range must not outlive the loop below.
    struct Range {
        const std::optional<double>& value;
        const char* label;
        double lo, hi;
    };
    for (const Range& r : {Range{hue, "The hue", 0, 1}, Range{strength, "The tint", 0, 1}, Range{darkHue, "The secondary hue", 0, 1},
                           Range{contrast, "Contrast", 0, 100}, Range{brightness, "Brightness", 0, 100}, Range{saturation, "Saturation", 0, 100},
                           Range{textScale, "The text size", 0.5, 3}})
        if (!inRange(r.value, r.lo, r.hi)) out.push_back(std::string(r.label) + " is out of range.");
    if (font && std::find(Boost::fonts.begin(), Boost::fonts.end(), *font) == Boost::fonts.end())
        out.push_back(curlyQuoted(*font) + " isn\u2019t one of the editor\u2019s fonts.");
    if (textCase && !enumFromRaw<Boost::TextCase>(*textCase)) out.push_back(curlyQuoted(*textCase) + " isn\u2019t a text case.");
    if (zapped) {
        if (zapped->size() > zappedLimit) out.push_back("It hides more than " + std::to_string(zappedLimit) + " things.");
        for (const std::string& selector : *zapped) {
            // Long entries are refused before any scan of their characters.
            bool plain = Text::graphemeCount(selector) <= selectorLimit && selector.find_first_of("{};<>") == std::string::npos &&
                         selector.find("/*") == std::string::npos;
            if (!plain) out.push_back(curlyQuoted(Text::graphemePrefix(selector, 40)) + " isn\u2019t a selector.");
            else if (auto issue = fetchIssue(selector)) out.push_back(*issue);
        }
    }
    if (css) {
        if (Text::graphemeCount(*css) > cssLimit) out.push_back("Its CSS is longer than " + std::to_string(cssLimit) + " characters.");
        if (auto issue = fetchIssue(*css)) out.push_back(*issue);
        // The body goes into a <style> element: a "<" could close it and open markup.
        if (css->find('<') != std::string::npos) out.emplace_back("Its CSS has a \u201C<\u201D, which could end its style sheet.");
    }
    // Asked last and only when all else passed, because it builds a style sheet from values that
    // `boost` does not clamp.
    if (out.empty() && isEmpty()) out.emplace_back("It doesn\u2019t change anything.");
    return out;
}

std::optional<std::string> SharedBoost::payload() const {
    Json j = Json::object();
    j["v"] = v;
    j["name"] = name;
    j["host"] = host;
    // Absent settings get no key at all, which keeps links short and reads back as absent in
    // `fromJson`.
    auto put = [&](const char* key, const auto& value) {
        if (value) j[key] = *value;
    };
    put("about", about), put("by", by), put("preview", preview);
    put("hue", hue), put("strength", strength), put("darkHue", darkHue), put("invert", invert);
    put("contrast", contrast), put("brightness", brightness), put("saturation", saturation);
    put("font", font), put("textScale", textScale), put("textCase", textCase), put("zapped", zapped), put("css", css);
    std::string text;
    try {
        text = encodeJson(j);  // keys sorted, "/" as is
    } catch (const std::exception&) {
        return std::nullopt;  // text that is not UTF-8
    }
    auto compressed = RawDeflate::deflate(text);
    if (!compressed) return std::nullopt;
    return Base64::urlEncoded(*compressed);
}

// The payload follows the "#" of the prefix, a part of the address that browsers do not send to
// the server.
std::optional<std::string> SharedBoost::link() const {
    if (!problems().empty()) return std::nullopt;
    auto p = payload();
    if (!p) return std::nullopt;
    return std::string(linkPrefix) + *p;
}

std::optional<std::string> SharedBoost::installURL() const {
    if (!problems().empty()) return std::nullopt;
    auto p = payload();
    if (!p) return std::nullopt;
    return std::string(installScheme) + ":" + *p;
}

std::optional<SharedBoost> SharedBoost::fromLink(std::string_view link) {
    std::string_view text;
    const std::string scheme = std::string(installScheme) + ":";
    if (link.starts_with(linkPrefix)) {
        text = link.substr(linkPrefix.size());
    } else if (link.size() >= scheme.size() && Text::asciiLowercased(link.substr(0, scheme.size())) == scheme) {
        text = link.substr(scheme.size());
        while (text.starts_with('/')) text.remove_prefix(1);
    } else {
        return std::nullopt;
    }
    if (text.size() > payloadLimit) return std::nullopt;
    std::string base64(text);
    // Back to the standard Base64 alphabet, then padded to a multiple of four: ten characters get
    // two "=" signs, eleven get one.
    for (char& c : base64) c = c == '-' ? '+' : c == '_' ? '/' : c;
    while (base64.size() % 4) base64 += '=';
    auto compressed = Base64::decoded(base64);
    if (!compressed) return std::nullopt;
    // Bounded while inflating: a short link cannot unpack into a large allocation.
    auto json = RawDeflate::inflate(*compressed, jsonLimit);
    if (!json) return std::nullopt;
    return fromJson(*json);
}

std::optional<SharedBoost> SharedBoost::fromJson(std::string_view text) {
    auto j = parseJson(text);
    if (!j || !j->is_object()) return std::nullopt;
    SharedBoost s;
    // Shared by both readers below: one failed field refuses the whole text, though the rest are
    // still read. A missing or null optional field is fine, but one of the wrong type is not. Keys
    // not asked for, such as a script, are passed over.
    bool ok = true;
    auto required = [&]<class T>(std::string_view key, T& out) {
        const Json* m = jsonMember(*j, key);
        auto value = m ? jsonDecode<T>(*m) : std::nullopt;
        if (!value) ok = false;
        else out = std::move(*value);
    };
    auto optional = [&]<class T>(std::string_view key, std::optional<T>& out) {
        const Json* m = jsonMember(*j, key);
        if (!m || m->is_null()) return;
        auto value = jsonDecode<T>(*m);
        if (!value) ok = false;
        else out = std::move(*value);
    };
    required("v", s.v), required("name", s.name), required("host", s.host);
    optional("about", s.about), optional("by", s.by), optional("preview", s.preview);
    optional("hue", s.hue), optional("strength", s.strength), optional("darkHue", s.darkHue), optional("invert", s.invert);
    optional("contrast", s.contrast), optional("brightness", s.brightness), optional("saturation", s.saturation);
    optional("font", s.font), optional("textScale", s.textScale), optional("textCase", s.textCase);
    optional("zapped", s.zapped), optional("css", s.css);
    if (!ok) return std::nullopt;
    // The default constructor used here skips the host clean-up that the other two constructors
    // do.
    s.host = Boost::siteHost(s.host);
    return s;
}

bool SharedBoost::isHost(std::string_view host) {
    if (host.size() > 253 || host.find('.') == std::string_view::npos || host.starts_with('.') || host.ends_with('.') || host.starts_with("www."))
        return false;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = host.find('.', start);
        std::string_view label = host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        // Lower-case ASCII only, so the text is its own lower-case form.
        for (char c : label)
            if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
        // Reached only after the last label has passed: "example.com" is accepted, but "co.uk" is
        // refused because anyone can register names beneath it.
        if (dot == std::string_view::npos) return !isPublicSuffix(host);
        start = dot + 1;
    }
}

bool SharedBoost::isGitHubName(std::string_view name) {
    if (name.empty() || name.size() > 39 || name.front() == '-' || name.back() == '-') return false;
    return std::ranges::all_of(name, [](char c) { return isAsciiAlnum(c) || c == '-'; });
}

// The order of the checks matters. CSS reads "\75rl(" as "url(", so searching for words means
// something only once escaped letters and digits have been refused.
std::optional<std::string> SharedBoost::fetchIssue(std::string_view css) {
    const std::string text = Text::lowercased(css);
    // Judged by code points: a combining mark or joiner glued to "\\" or "(" leaves it one to CSS.
    std::vector<std::string_view> characters;
    for (std::int32_t i = 0, size = static_cast<std::int32_t>(text.size()); i < size;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        // Moves `i` on by at least one byte even when the bytes are malformed, so the loop ends
        // and the pieces cover the whole text.
        U8_NEXT(text.data(), i, size, c);
        characters.push_back(std::string_view(text).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (characters[i] != "\\") continue;
        // "\:" passes, while "\75", an escaped space and a backslash at the very end do not. The
        // size test keeps `ispunct` to single bytes. An escaped backslash is then tested itself
        // against the character after it.
        bool allowed = i + 1 < characters.size() && characters[i + 1].size() == 1 &&
                       std::ispunct(static_cast<unsigned char>(characters[i + 1][0]));
        if (!allowed) return "Its CSS escapes a letter or number (only punctuation may be escaped).";
    }
    for (std::string_view word : {"@import", "javascript:", "-moz-binding", "behavior:", "behavior :"})
        if (text.find(word) != std::string::npos) return "Its CSS uses " + std::string(word) + ", which can load or run something.";
    // Gathers the name directly before each "(". For "-webkit-image-set(" the bare name is
    // "image-set", which is refused; "blur(" passes and the word starts afresh. A space clears the
    // word as well, since CSS sees no function call in "url (".
    std::string word;
    for (std::string_view c : characters) {
        if (c == "(") {
            std::string_view bare = withoutVendorPrefix(word);
            if (std::find(fetchingFunctions.begin(), fetchingFunctions.end(), bare) != fetchingFunctions.end())
                return "Its CSS uses " + word + "(), which loads from the web.";
            word.clear();
        } else if (c == "-" || c == "_" || isLetterOrNumber(c)) {
            word += c;
        } else {
            word.clear();
        }
    }
    return std::nullopt;
}

}  // namespace morvane
