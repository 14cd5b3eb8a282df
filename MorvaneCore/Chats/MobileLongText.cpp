/*
 * Estimates how many rows a text takes, and from that decides whether it folds and which head of
 * it is shown. The fold functions count through `lines` or `answerLines` and return a `Fold` only
 * above their limit; `shown` then spends that fold's budget with the same row count per line. Both
 * sides split through `forEachLine`, so they agree on where lines end. `Folds` and `ChatFolds`
 * separately keep what the user opened or closed.
 */
#include "MorvaneCore/Chats/MobileLongText.h"

#include <algorithm>
#include <vector>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::MobileLongText {

namespace {

// Calls `line` for each line; a line feed right after a carriage return is part of one
// character and does not split.
template <class F>
void forEachLine(std::string_view text, F&& line) {
    // An empty text yields one empty line, and a final line feed yields an empty last line, so
    // "a\n" counts as 2.
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' || (i > 0 && text[i - 1] == '\r')) continue;
        line(text.substr(start, i - start));
        start = i + 1;
    }
    line(text.substr(start));
}

int lineCount(std::string_view line, int perLine) {
    const auto c = static_cast<long long>(Text::graphemeCount(line));
    // Rounds up in integers: 39 characters at 38 per line give (39 + 37) / 38 = 2. An empty line
    // gives 0 and is raised to 1.
    return static_cast<int>(std::max<long long>(1, (c + perLine - 1) / perLine));
}

bool isFence(std::string_view line) {
    const std::string t = Text::trimmingWhitespace(line);
    // Only the start is tested, so a fence may carry a language name.
    return t.starts_with("```") || t.starts_with("~~~");
}

// Joined pending lines count as their own text would.
int pendingLines(const std::vector<std::string_view>& pending, Kind kind) {
    const int perLine = charactersPerLine(kind);
    // A fenced block with nothing in it counts 1, as an empty text does in `lines`.
    if (pending.empty()) return 1;
    int total = 0;
    for (auto line : pending) total += lineCount(line, perLine);
    return total;
}

}  // namespace

int charactersPerLine(Kind kind) {
    switch (kind) {
        case Kind::message: return 38;
        case Kind::answer: return 52;
        case Kind::code: return 46;
    }
    return 52;
}

int lines(std::string_view text, Kind kind) {
    const int perLine = charactersPerLine(kind);
    int total = 0;
    forEachLine(text, [&](std::string_view line) { total += lineCount(line, perLine); });
    return total;
}

int answerLines(std::string_view text) {
    int total = 0;
    bool inside = false;
    std::vector<std::string_view> prose, code;
    forEachLine(text, [&](std::string_view line) {
        if (!isFence(line)) {
            (inside ? code : prose).push_back(line);
            return;
        }
        if (!inside) {
            // Without this check, two code blocks in direct succession would gain a row, because
            // `pendingLines` returns 1 for an empty list.
            if (!prose.empty()) total += pendingLines(prose, Kind::answer);
            prose.clear();
            inside = true;
            return;
        }
        const int n = pendingLines(code, Kind::code);
        // The fences were never stored as code, so their 2 rows are added here. A block of 20 rows
        // counts 22, but one of 21 folds and counts 12 + 2 = 14.
        total += (n <= codeLimit ? n : codeShown) + 2;
        code.clear();
        inside = false;
    });
    // A block still open is capped at 12 even between 13 and 20 rows, the same threshold at which
    // `codeTail` turns true.
    if (inside) total += std::min(pendingLines(code, Kind::code), codeShown) + 1;
    if (!prose.empty()) total += pendingLines(prose, Kind::answer);
    return total;
}

std::optional<Fold> foldMessage(std::string_view text) {
    const int n = lines(text, Kind::message);
    // Exactly 10 rows stay whole; 11 fold to 6, so a fold hides at least 5.
    if (n <= messageLimit) return std::nullopt;
    return Fold{n, messageShown};
}

std::optional<Fold> foldAnswer(std::string_view text, bool latest, bool streaming) {
    if (streaming) return std::nullopt;
    const int n = answerLines(text);
    // An answer of 60 rows stays open while it is the latest and folds once it is not.
    if (n <= (latest ? latestAnswerLimit : olderAnswerLimit)) return std::nullopt;
    return Fold{n, answerShown};
}

std::optional<Fold> foldCode(std::string_view code, bool streaming) {
    if (streaming) return std::nullopt;
    const int n = lines(code, Kind::code);
    if (n <= codeLimit) return std::nullopt;
    return Fold{n, codeShown};
}

bool codeTail(std::string_view code, bool streaming) { return streaming && lines(code, Kind::code) > codeShown; }

std::string shown(std::string_view text, Kind kind, Fold fold) {
    const int perLine = charactersPerLine(kind);
    long long budget = fold.shown;
    std::string out;
    bool first = true;
    forEachLine(text, [&](std::string_view line) {
        // `forEachLine` cannot be stopped early, so the remaining lines are passed over here.
        if (budget < 1) return;
        const int m = lineCount(line, perLine);
        // Testing `first` rather than `out.empty()` keeps the line feeds of leading blank lines.
        if (!first) out += '\n';
        first = false;
        // With a budget of 6, a message line of 4 rows is added whole and leaves 2; a next line of
        // 5 rows is cut to 2 × 38 = 76 characters, and the budget falls to -3.
        if (m <= budget)
            out += line;
        else
            out += Text::graphemePrefix(line, static_cast<std::size_t>(budget * perLine));
        budget -= m;
    });
    return out;
}

std::string copied(std::string_view text, bool) { return std::string(text); }

std::string spoken(std::string_view text, Kind kind, std::optional<Fold> fold, bool expanded) {
    if (!fold || expanded) return std::string(text);
    return shown(text, kind, *fold);
}

bool follows(double distanceFromBottom) { return distanceFromBottom <= followSlack; }
// True while the part starts above the viewport's lower edge and ends more than 1 below it: with a
// viewport of 600, a bottom of 601 does not pin and 602 does.
bool pinsShowLess(double top, double bottom, double viewport) { return viewport + 1 < bottom && top < viewport; }
bool scrollsBackOnCollapse(double top) { return top < 0; }

void Folds::toggle(const Part& part) {
    // `erase` returns 0 when the part was not expanded, and only then is it inserted.
    if (!expanded.erase(part)) expanded.insert(part);
}

bool Folds::stepsOpen(UUID turn, bool running) const {
    auto it = steps.find(turn);
    // The list follows `running` until it is toggled by hand; from then on the stored choice wins,
    // also after the run ends.
    return it == steps.end() ? running : it->second;
}

Folds ChatFolds::operator[](UUID chat) const {
    auto it = chats.find(chat);
    // The result is a copy, so a change to it has to be stored with `set`.
    return it == chats.end() ? Folds{} : it->second;
}

}  // namespace morvane::MobileLongText
