/*
 * Maps file names to the four artifact kinds and back, and holds the fixed texts, colours and
 * endings that belong to a kind. A name is lower-cased and tested for the deck ending, then for
 * its path extension; going the other way, a title gets its kind's ending through fileName. The
 * raw names tie the parts together: they build the "Make a …" message, and artifactKindFromRaw
 * reads them back. Nothing here keeps state.
 */
#include "MorvaneCore/Artifacts/ArtifactKind.h"

#include <charconv>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

// The size test has to come first: for a text shorter than the suffix the subtraction would wrap
// around.
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The text after the last full stop of the last path component; empty when there is none.
std::string_view pathExtension(std::string_view name) {
    // Looking past the last slash keeps a dot in a folder name out of it: "v1.2/readme" has no
    // extension.
    auto slash = name.find_last_of('/');
    std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    auto dot = last.find_last_of('.');
    // A dot in first place marks a hidden file, so ".md" alone has no extension and is no
    // artifact.
    if (dot == std::string_view::npos || dot == 0) return {};
    return last.substr(dot + 1);
}

}  // namespace

namespace ArtifactKinds {

std::optional<ArtifactKind> of(std::string_view name) {
    std::string lower = Text::lowercased(name);
    // "plan.deck.md" also has the extension md, so testing the extension first would make every
    // deck a doc.
    if (endsWith(lower, deckSuffix)) return ArtifactKind::deck;
    std::string_view ext = pathExtension(lower);
    if (ext == "md" || ext == "markdown") return ArtifactKind::doc;
    if (ext == "csv") return ArtifactKind::sheet;
    if (ext == "html" || ext == "htm") return ArtifactKind::page;
    return std::nullopt;
}

// Lower case serves the test alone; the cut is made in the name as given, so "Plan.DECK.MD"
// becomes "Plan".
std::string title(std::string_view name) {
    if (endsWith(Text::lowercased(name), deckSuffix)) return std::string(name.substr(0, name.size() - deckSuffix.size()));
    if (!of(name)) return std::string(name);
    std::string_view ext = pathExtension(name);
    // The extra 1 is the dot: "Report.html" has 11 characters, less 4 and 1 leaves the 6 of
    // "Report".
    return std::string(name.substr(0, name.size() - ext.size() - 1));
}

}  // namespace ArtifactKinds

// These words are more than labels: typed requests are matched against them and
// ArtifactMake::kindAsked looks for them in a message, so a changed word changes what is
// recognised.
std::string_view rawValue(ArtifactKind kind) {
    switch (kind) {
        case ArtifactKind::doc: return "doc";
        case ArtifactKind::sheet: return "sheet";
        case ArtifactKind::deck: return "deck";
        case ArtifactKind::page: return "page";
    }
    return "doc";
}

// Searches allCases, so a kind left out of that array can't be found by its raw name.
std::optional<ArtifactKind> artifactKindFromRaw(std::string_view raw) {
    for (auto kind : ArtifactKinds::allCases)
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

std::string_view title(ArtifactKind kind) {
    switch (kind) {
        case ArtifactKind::doc: return "Doc";
        case ArtifactKind::sheet: return "Sheet";
        case ArtifactKind::deck: return "Deck";
        case ArtifactKind::page: return "Page";
    }
    return "Doc";
}

std::string plural(ArtifactKind kind) { return std::string(title(kind)) + "s"; }
std::string noun(ArtifactKind kind) { return "a " + std::string(rawValue(kind)); }

std::string_view symbol(ArtifactKind kind) {
    switch (kind) {
        case ArtifactKind::doc: return "text.alignleft";
        case ArtifactKind::sheet: return "tablecells.fill";
        case ArtifactKind::deck: return "rectangle.on.rectangle.angled.fill";
        case ArtifactKind::page: return "macwindow";
    }
    return "text.alignleft";
}

std::string_view tint(ArtifactKind kind) {
    switch (kind) {
        case ArtifactKind::doc: return "#2F6FE4";
        case ArtifactKind::sheet: return "#1D8F4E";
        case ArtifactKind::deck: return "#E0701A";
        case ArtifactKind::page: return "#D9467A";
    }
    return "#2F6FE4";
}

// The "#" is dropped because from_chars takes bare hex digits. The value counts only if every
// character was read; otherwise the result is 0, which is also black.
std::uint32_t tintValue(ArtifactKind kind) {
    std::string_view hex = tint(kind).substr(1);
    std::uint32_t value = 0;
    auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    return ec == std::errc() && end == hex.data() + hex.size() ? value : 0;
}

std::string_view line(ArtifactKind kind) {
    switch (kind) {
        case ArtifactKind::doc: return "Writing you keep working on";
        case ArtifactKind::sheet: return "Rows you sort, fix and add to";
        case ArtifactKind::deck: return "Slides to show someone";
        case ArtifactKind::page: return "A small page that does something";
    }
    return "";
}

// of() recognises these endings, so "Plan" with one of them added opens as the same kind again.
std::string_view fileSuffix(ArtifactKind kind) {
    switch (kind) {
        case ArtifactKind::doc: return ".md";
        case ArtifactKind::sheet: return ".csv";
        case ArtifactKind::deck: return ArtifactKinds::deckSuffix;
        case ArtifactKind::page: return ".html";
    }
    return ".md";
}

std::vector<ArtifactExport> exports(ArtifactKind kind) {
    using E = ArtifactExport;
    switch (kind) {
        case ArtifactKind::doc: return {E::pdf, E::word, E::markdown};
        case ArtifactKind::sheet: return {E::csv, E::excel};
        case ArtifactKind::deck: return {E::pdf, E::powerpoint};
        case ArtifactKind::page: return {E::html, E::pdf};
    }
    return {};
}

// Docs and sheets have no action of their own, so callers must handle an empty result.
std::optional<ArtifactAction> action(ArtifactKind kind) {
    if (kind == ArtifactKind::deck) return ArtifactAction::present;
    if (kind == ArtifactKind::page) return ArtifactAction::source;
    return std::nullopt;
}

std::string_view blank(ArtifactKind kind) {
    switch (kind) {
        case ArtifactKind::doc: return "# Untitled\n\n";
        // A header of two columns and one empty row, so there is already a row to fill in.
        case ArtifactKind::sheet: return "Name,Notes\n,\n";
        case ArtifactKind::deck: return "# Untitled\n";
        case ArtifactKind::page:
            return "<!doctype html>\n"
                   "<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                   "<title>Untitled</title></head>\n"
                   "<body><h1>Untitled</h1></body></html>\n";
    }
    return "";
}

std::string fileName(ArtifactKind kind, std::string_view title) {
    std::string trimmed = Text::trimmingWhitespaceAndNewlines(title);
    if (trimmed.empty()) trimmed = "Untitled";
    return trimmed + std::string(fileSuffix(kind));
}

// Compares in lower case, since names differing only in case count as the same. With "untitled.md"
// and "Untitled (2).md" taken, n goes from 2 to 3 and the result is "Untitled (3).md". The loop
// ends because `taken` is finite.
std::string blankName(ArtifactKind kind, const std::vector<std::string>& taken) {
    std::set<std::string> lower;
    for (const auto& name : taken) lower.insert(Text::lowercased(name));
    std::string candidate = fileName(kind, "Untitled");
    for (int n = 2; lower.contains(Text::lowercased(candidate)); ++n)
        candidate = fileName(kind, "Untitled (" + std::to_string(n) + ")");
    return candidate;
}

// Keeps the opening "Make a <kind>", which ArtifactMake::kindAsked depends on. A subject that
// already ends in ".", "!" or "?" gets no second mark. ArtifactMake::rows calls this only with a
// subject that isn't empty.
std::string makeMessage(ArtifactKind kind, std::string_view subject) {
    std::string trimmed = Text::trimmingWhitespaceAndNewlines(subject);
    std::string message = "Make " + noun(kind) + " about " + trimmed;
    if (!(endsWith(trimmed, ".") || endsWith(trimmed, "!") || endsWith(trimmed, "?"))) message += ".";
    return message;
}

}  // namespace morvane
