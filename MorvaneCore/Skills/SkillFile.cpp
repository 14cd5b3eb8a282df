/*
 * Reads a SKILL.md into a SkillFile, checks it and writes it back as text. Reading cuts the text
 * into header and body, turns the header into a map, then takes the known keys out of that map;
 * what is left becomes `extra`, so unknown keys survive a rewrite. Validation runs last, on the
 * finished record, and the first problem met ends the read with a SkillError. Rendering leaves out
 * settings that hold their defaults, so the defaults in the struct, the reading code and the
 * writing code have to change together.
 */
#include "MorvaneCore/Skills/SkillFile.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Skills/SkillText.h"
#include "MorvaneCore/Skills/SkillYAML.h"

namespace morvane {

namespace {

// The result has at least one line, even for empty text, which is why `split` can look at
// `lines[0]` unchecked. A final newline yields an empty last line: "a\n" gives "a" and "".
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (true) {
        const std::size_t end = text.find('\n', from);
        out.emplace_back(text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
        if (end == std::string_view::npos) return out;
        from = end + 1;
    }
}

std::string join(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) out.push_back('\n');
        out += lines[i];
    }
    return out;
}

bool isBlank(std::string_view line) { return Text::trimmingWhitespace(line).empty(); }

std::vector<std::string> textItems(const SkillValue& value) { return value.strings().value_or(std::vector<std::string>{}); }

// Removing the key is what keeps it out of `extra`. A key that is found but holds the wrong type
// is removed too, so its value is dropped.
std::optional<SkillValue> take(std::map<std::string, SkillValue>& map, const std::string& key) {
    auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    SkillValue value = std::move(it->second);
    map.erase(it);
    return value;
}

bool isAsciiLowerAlnum(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9'); }

}  // namespace

std::string_view rawValue(SkillPlatform platform) { return platform == SkillPlatform::ipad ? "ipad" : "mac"; }

std::optional<SkillIcon> SkillIcon::from(std::string_view text) {
    const std::string trimmed = Text::trimmingWhitespace(text);
    // The lowered copy serves only to test the prefix. The value is cut from the trimmed original,
    // so a symbol name keeps its case while a host is lowered: "Site: Example.com" gives the host
    // "example.com".
    const std::string lower = Text::lowercased(trimmed);
    if (lower.starts_with("site:")) {
        std::string host = Text::lowercased(Text::trimmingWhitespace(std::string_view(trimmed).substr(5)));
        if (host.empty() || host.find('/') != std::string::npos) return std::nullopt;
        return SkillIcon{Kind::site, std::move(host)};
    }
    if (lower.starts_with("symbol:")) {
        std::string name = Text::trimmingWhitespace(std::string_view(trimmed).substr(7));
        if (name.empty()) return std::nullopt;
        return SkillIcon{Kind::symbol, std::move(name)};
    }
    return std::nullopt;
}

std::expected<std::pair<std::string, std::string>, SkillError> SkillFile::split(std::string_view text) {
    std::string unified;
    unified.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        unified.push_back(text[i]);
    }
    std::vector<std::string> lines = splitLines(unified);
    if (lines[0].starts_with("\xEF\xBB\xBF")) lines[0].erase(0, 3);
    if (Text::trimmingWhitespace(lines[0]) != "---") return std::unexpected(SkillError::of(SkillError::Kind::noFrontmatter));
    std::size_t close = 1;
    while (close < lines.size() && Text::trimmingWhitespace(lines[close]) != "---") ++close;
    if (close >= lines.size()) return std::unexpected(SkillError::of(SkillError::Kind::unclosedFrontmatter));
    // Blank lines around the body are not part of it, so the ones `rendered` adds vanish again on
    // reading. A body of blank lines alone ends with `from` equal to `to` and becomes empty.
    std::size_t from = close + 1, to = lines.size();
    while (from < to && isBlank(lines[from])) ++from;
    while (to > from && isBlank(lines[to - 1])) --to;
    return std::pair{join(lines, 1, close), join(lines, from, to)};
}

std::expected<SkillFile, SkillError> SkillFile::parse(std::string_view text, bool strictIcon, bool normalizeName) {
    auto parts = split(text);
    if (!parts) return std::unexpected(parts.error());
    auto pairs = SkillYAML::parse(parts->first);
    if (!pairs) return std::unexpected(pairs.error());
    std::map<std::string, SkillValue> map;
    for (auto& [key, value] : *pairs) map[key] = std::move(value);

    SkillFile skill;
    auto name = take(map, "name");
    if (!name || !name->string()) return std::unexpected(SkillError::of(SkillError::Kind::missingName));
    const std::string written = Text::trimmingWhitespace(*name->string());
    if (written.empty()) return std::unexpected(SkillError::of(SkillError::Kind::missingName));
    skill.name = written;

    if (auto description = take(map, "description"); description && description->string())
        skill.description = Text::trimmingWhitespaceAndNewlines(*description->string());
    std::optional<std::string> title;
    if (auto given = take(map, "title"); given && given->string()) {
        std::string trimmed = Text::trimmingWhitespace(*given->string());
        if (!trimmed.empty()) title = std::move(trimmed);
    }
    // The name as written moves to the title when no title was given, so "My Skill" becomes the
    // name "my-skill" and the title "My Skill". When nothing usable is left, the name stays as it
    // was and `validate` refuses it.
    if (normalizeName && !isValidName(written))
        if (auto made = idName(written)) {
            skill.name = *made;
            if (!title) title = written;
        }

    // Looked up without `take`, because an icon that can't be understood has to stay in the map
    // and reach `extra` when `strictIcon` is off. An icon that isn't a string stays there in
    // either mode.
    if (auto it = map.find("icon"); it != map.end() && it->second.string()) {
        if (auto icon = SkillIcon::from(*it->second.string())) {
            skill.icon = std::move(icon);
            map.erase(it);
        } else if (strictIcon) {
            return std::unexpected(SkillError::badIcon(*it->second.string()));
        }
    }

    if (auto platform = take(map, "platform")) {
        if (platform->kind == SkillValue::Kind::map) {
            skill.platforms = allSkillPlatforms();
        } else {
            // Starts from none, as the struct's default is both. The four other system names are
            // accepted but add nothing, so [mac, windows] gives mac alone and [windows] gives an
            // empty set; any other word fails the read.
            skill.platforms.clear();
            for (const auto& item : textItems(*platform)) {
                const std::string word = Text::lowercased(Text::trimmingWhitespace(item));
                if (word == "ipad") skill.platforms.insert(SkillPlatform::ipad);
                else if (word == "mac") skill.platforms.insert(SkillPlatform::mac);
                else if (word != "windows" && word != "linux" && word != "iphone" && word != "ios")
                    return std::unexpected(SkillError::badPlatform(item));
            }
        }
    }
    if (auto inject = take(map, "autoInject"); inject && inject->kind == SkillValue::Kind::map) {
        if (const SkillValue* words = (*inject)["keywords"]) skill.keywords = textItems(*words);
        if (const SkillValue* url = (*inject)["url"]) skill.urlGlobs = textItems(*url);
    }
    if (auto required = take(map, "requires")) skill.requires_ = textItems(*required);
    // The two switches lean opposite ways: `pageWorld` turns on only for true, yes or on, while
    // `default` stays on unless it says off, false or no. An unknown word therefore leaves each at
    // its default.
    if (auto world = take(map, "pageWorld"); world && world->string()) {
        const std::string word = Text::lowercased(*world->string());
        skill.pageWorld = word == "true" || word == "yes" || word == "on";
    }
    if (auto on = take(map, "default"); on && on->string()) {
        const std::string word = Text::lowercased(*on->string());
        skill.defaultOn = !(word == "off" || word == "false" || word == "no");
    }
    if (auto permissions = take(map, "permissions")) skill.permissions = textItems(*permissions);

    skill.title = title.value_or(skill.name);
    // Has to follow the last `take`, or a key already read would also land in `extra` and be
    // written twice by `rendered`.
    skill.extra = std::move(map);
    skill.body = std::move(parts->second);
    if (auto checked = skill.validate(); !checked) return std::unexpected(checked.error());
    return skill;
}

std::expected<void, SkillError> SkillFile::validate() const {
    if (!isValidName(name)) return std::unexpected(SkillError::badName(name));
    if (description.empty()) return std::unexpected(SkillError::of(SkillError::Kind::missingDescription));
    // Counted in graphemes, so an accented letter or an emoji made of several code points counts
    // once.
    if (const std::size_t count = Text::graphemeCount(description); count > descriptionLimit)
        return std::unexpected(SkillError::descriptionTooLong(count));
    if (body.empty()) return {};
    const std::size_t count = 1 + static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n'));
    if (count > bodyLineLimit) return std::unexpected(SkillError::bodyTooLong(count));
    return {};
}

std::string SkillFile::rendered() const {
    std::vector<std::string> out{"---", "name: " + name};
    if (title != name) out.push_back("title: " + SkillYAML::quote(title));
    out.push_back("description: " + SkillYAML::quote(description));
    if (icon) out.push_back("icon: " + icon->raw());
    // Both platforms is the default and gets no line; one gives "platform: [mac]", and an empty
    // set gives "platform: []".
    if (platforms != allSkillPlatforms()) {
        std::string line = "platform: [";
        bool first = true;
        for (SkillPlatform p : {SkillPlatform::ipad, SkillPlatform::mac})
            if (platforms.contains(p)) {
                line += (first ? "" : ", ") + std::string(rawValue(p));
                first = false;
            }
        out.push_back(line + "]");
    }
    if (!keywords.empty() || !urlGlobs.empty()) {
        out.push_back("autoInject:");
        if (!keywords.empty()) out.push_back("  keywords: " + SkillYAML::inlineList(keywords));
        if (!urlGlobs.empty()) out.push_back("  url: " + SkillYAML::inlineList(urlGlobs));
    }
    if (!requires_.empty()) out.push_back("requires: " + SkillYAML::inlineList(requires_));
    if (pageWorld) out.push_back("pageWorld: true");
    if (!defaultOn) out.push_back("default: off");
    if (!permissions.empty()) out.push_back("permissions: " + SkillYAML::inlineList(permissions));
    // Pointers into `extra` spare a copy of the values and hold because nothing alters `extra`
    // here. Sorting by the normalized key makes the order independent of how accents are encoded.
    std::vector<std::pair<std::string, const SkillValue*>> sorted;
    for (const auto& [key, value] : extra) sorted.emplace_back(Text::nfc(key), &value);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, value] : sorted)
        for (auto& line : SkillYAML::lines(key, *value, "")) out.push_back(std::move(line));
    out.push_back("---");
    out.push_back("");
    out.push_back(body);
    std::string text;
    for (const auto& line : out) text += line + "\n";
    return text;
}

bool SkillFile::isValidName(std::string_view name) {
    if (name.empty() || name.size() > nameLimit) return false;
    if (name.front() == '-' || name.back() == '-' || name.find("--") != std::string_view::npos) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

std::optional<std::string> SkillFile::idName(std::string_view text) {
    std::string out;
    // Each run of other characters becomes one hyphen, and none is put at the start: "c++ & rust!"
    // goes to "c-rust-" and then, trimmed, to "c-rust".
    for (char32_t c : SkillText::scalars(SkillText::foldedLower(text))) {
        if (isAsciiLowerAlnum(c)) out.push_back(static_cast<char>(c));
        else if (!out.empty() && out.back() != '-') out.push_back('-');
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    if (out.size() > nameLimit) {
        // The cut may fall right after a hyphen, which `isValidName` would refuse, so the end is
        // trimmed a second time.
        out.resize(nameLimit);
        while (!out.empty() && out.back() == '-') out.pop_back();
    }
    if (out.empty()) return std::nullopt;
    return out;
}

}  // namespace morvane
