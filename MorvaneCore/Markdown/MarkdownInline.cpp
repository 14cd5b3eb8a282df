#include "MorvaneCore/Markdown/MarkdownInline.h"

#include <array>
#include <cctype>

namespace morvane::MarkdownInline {

namespace {

struct Style {
    bool bold = false, italic = false, strike = false;
    std::optional<std::string> link;
};

bool isPunct(char c) { return c > 0 && std::ispunct(static_cast<unsigned char>(c)); }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80; }

std::size_t runLength(std::string_view text, std::size_t i) {
    std::size_t n = 0;
    while (i + n < text.size() && text[i + n] == text[i]) ++n;
    return n;
}

// Reads one text (a block's, or a span's inside it). Searches that failed are remembered
// from where they started, so a text full of unmatched marks reads in linear time.
class Reader {
public:
    Reader(std::string_view text, const Style& style, std::vector<Run>& out) : text_(text), style_(style), out_(out) {}

    void read() {
        std::size_t i = 0;
        while (i < text_.size()) {
            const char c = text_[i];
            if (c == '\\' && i + 1 < text_.size() && isPunct(text_[i + 1])) {
                literal_ += text_[i + 1];
                i += 2;
            } else if (c == '`') {
                i = codeSpan(i);
            } else if (c == '[') {
                i = link(i);
            } else if (c == '<') {
                i = autolink(i);
            } else if (c == '*' || c == '_' || c == '~') {
                i = emphasis(i);
            } else {
                literal_ += c;
                ++i;
            }
        }
        flush();
    }

private:
    void flush() {
        if (literal_.empty()) return;
        emit(std::move(literal_), style_, false);
        literal_.clear();
    }

    void emit(std::string text, const Style& style, bool code) {
        Run run{std::move(text), style.bold, style.italic, style.strike, code, style.link};
        if (!out_.empty()) {
            Run& last = out_.back();
            if (last.bold == run.bold && last.italic == run.italic && last.strike == run.strike && last.code == run.code &&
                last.link == run.link) {
                last.text += run.text;
                return;
            }
        }
        out_.push_back(std::move(run));
    }

    // The next run of exactly `n` backticks at or after `from`.
    std::optional<std::size_t> closingTicks(std::size_t from, std::size_t n) {
        std::size_t& failed = noTicks_[std::min<std::size_t>(n, noTicks_.size() - 1)];
        if (n < noTicks_.size() - 1 && from >= failed) return std::nullopt;
        for (std::size_t j = from; j < text_.size();) {
            if (text_[j] != '`') {
                ++j;
                continue;
            }
            const std::size_t m = runLength(text_, j);
            if (m == n) return j;
            j += m;
        }
        if (n < noTicks_.size() - 1) failed = std::min(failed, from);
        return std::nullopt;
    }

    std::size_t codeSpan(std::size_t i) {
        const std::size_t n = runLength(text_, i);
        auto close = closingTicks(i + n, n);
        if (!close) {
            literal_.append(text_.substr(i, n));
            return i + n;
        }
        std::string inner(text_.substr(i + n, *close - i - n));
        if (inner.size() >= 2 && inner.front() == ' ' && inner.back() == ' ' && inner.find_first_not_of(' ') != std::string::npos)
            inner = inner.substr(1, inner.size() - 2);
        flush();
        emit(std::move(inner), style_, true);
        return *close + n;
    }

    // The first "]" after the "[" at `i`. Every "[" before a "]" found shares it, so one
    // search serves them all.
    std::optional<std::size_t> closingBracket(std::size_t i) {
        if (i >= noBracket_) return std::nullopt;
        if (bracket_ && i > bracketFrom_ && i < *bracket_) return bracket_;
        std::optional<std::size_t> close;
        for (std::size_t j = i + 1; j < text_.size(); ++j) {
            if (text_[j] == '\\' && j + 1 < text_.size()) {
                ++j;
            } else if (text_[j] == ']') {
                close = j;
                break;
            }
        }
        if (!close) noBracket_ = i;
        bracketFrom_ = i;
        bracket_ = close;
        return close;
    }

    // The first of `chars` at or after `from`; the last answer is kept, since the questions
    // come in order.
    struct Next {
        std::size_t from = std::string_view::npos, at = std::string_view::npos;
    };
    std::size_t next(std::string_view chars, std::size_t from, Next& kept) const {
        if (kept.from != std::string_view::npos && from >= kept.from && from <= kept.at) return kept.at;
        kept = {from, text_.find_first_of(chars, from)};
        return kept.at;
    }

    // For each position, the first ")" after it that closes more "(" than it opens: where a
    // destination starting there ends. Made once, when the first destination is read.
    std::size_t closingParen(std::size_t from) {
        if (parenAfter_.empty()) {
            const std::size_t n = text_.size();
            parenAfter_.assign(n + 1, std::string_view::npos);
            std::vector<std::pair<long, std::size_t>> waiting;  // depth before a position, the position
            long depth = 0;
            for (std::size_t x = 0; x <= n; ++x) {
                while (!waiting.empty() && waiting.back().first > depth) {
                    parenAfter_[waiting.back().second] = x - 1;
                    waiting.pop_back();
                }
                waiting.emplace_back(depth, x);
                if (x < n) depth += text_[x] == '(' ? 1 : text_[x] == ')' ? -1 : 0;
            }
        }
        return parenAfter_[from];
    }

    struct Destination {
        std::size_t end;
        std::string url;
    };

    // The destination after "](" at `start`: it runs to the ")" that closes it, on the same
    // line; a title after a space is skipped. Each start is read once, however many "[" share it.
    std::optional<Destination> destination(std::size_t start) {
        if (destinationAt_ == start) return destination_;
        destinationAt_ = start;
        destination_ = readDestination(start);
        return destination_;
    }

    // Every search here is answered from what earlier ones found, so the text is read a
    // bounded number of times however many destinations start in it.
    std::optional<Destination> readDestination(std::size_t start) {
        // Positions first, the address copied only once it is known to close.
        std::size_t j = start;
        std::string_view angled;
        if (j < text_.size() && text_[j] == '<') {
            const std::size_t angle = next(">", j + 1, nextAngle_), line = next("\n", j + 1, nextLine_);
            if (angle == std::string_view::npos || (line != std::string_view::npos && line < angle)) return std::nullopt;
            angled = text_.substr(j + 1, angle - j - 1);
            j = angle + 1;
        }
        const std::size_t stop = std::min(next(" \t\r\n", j, nextStop_), text_.size());
        const std::size_t paren = closingParen(j);
        std::size_t end = std::string_view::npos, urlEnd = j;
        if (paren < stop) {
            end = urlEnd = paren;
        } else if (stop < text_.size() && text_[stop] != '\n') {
            urlEnd = stop;
            const auto close = next(")", stop, nextParen_), line = next("\n", stop, nextLine_);
            if (close != std::string_view::npos && (line == std::string_view::npos || close < line)) end = close;
        }
        if (end == std::string_view::npos || (angled.empty() && urlEnd == j)) return std::nullopt;
        return Destination{end, std::string(angled) + std::string(text_.substr(j, urlEnd - j))};
    }

    std::size_t link(std::size_t i) {
        const auto close = closingBracket(i);
        const auto target = close && *close + 1 < text_.size() && text_[*close + 1] == '(' ? destination(*close + 2) : std::nullopt;
        if (!target) {
            literal_ += '[';
            return i + 1;
        }
        const std::size_t end = target->end;
        flush();
        Style inner = style_;
        inner.link = target->url;
        std::vector<Run> label;
        Reader(text_.substr(i + 1, *close - i - 1), inner, label).read();
        for (auto& run : label) emit(std::move(run.text), Style{run.bold, run.italic, run.strike, run.link}, run.code);
        return end + 1;
    }

    std::size_t autolink(std::size_t i) {
        // An autolink holds no space and no "<", so the search stops at the first of them: the
        // text after it is read again only up to the next "<".
        std::size_t close = i + 1;
        while (close < text_.size() && text_[close] != '>' && text_[close] != '<' && !isSpace(text_[close])) ++close;
        if (close == text_.size() || text_[close] != '>') {
            literal_ += '<';
            return i + 1;
        }
        const std::string_view inner = text_.substr(i + 1, close - i - 1);
        const bool plainText = !inner.empty();
        const auto colon = inner.find(':');
        bool scheme = plainText && colon != std::string_view::npos && colon >= 2;
        for (std::size_t k = 0; scheme && k < colon; ++k)
            if (!std::isalnum(static_cast<unsigned char>(inner[k])) && inner[k] != '+' && inner[k] != '.' && inner[k] != '-') scheme = false;
        const bool email = plainText && !scheme && inner.find('@') != std::string_view::npos && inner.find('@') > 0;
        if (!scheme && !email) {
            literal_ += '<';
            return i + 1;
        }
        flush();
        Style style = style_;
        style.link = email ? "mailto:" + std::string(inner) : std::string(inner);
        emit(std::string(inner), style, false);
        return close + 1;
    }

    // Where a run of marks at `j` closes a span opened by `n` of them: a run of the same
    // length, or of three (strong and emphasis closing together), after a non-space.
    std::optional<std::size_t> closes(std::size_t j, char mark, std::size_t n) const {
        const std::size_t m = runLength(text_, j);
        if (text_[j] != mark || !(m == n || (m == 3 && mark != '~')) || j == 0 || isSpace(text_[j - 1]) || text_[j - 1] == '\\')
            return std::nullopt;
        if (mark == '_' && j + m < text_.size() && isWordByte(text_[j + m])) return std::nullopt;
        return j + m - n;
    }

    std::size_t emphasis(std::size_t i) {
        const char mark = text_[i];
        const std::size_t n = runLength(text_, i);
        const bool usable = (mark == '~' ? n == 2 : n <= 3) && i + n < text_.size() && !isSpace(text_[i + n]) &&
                            !(mark == '_' && i > 0 && isWordByte(text_[i - 1]));
        std::optional<std::size_t> close;
        std::size_t& failed = noClose_[slot(mark, n)];
        if (usable && i + n < failed) {
            for (std::size_t j = i + n + 1; j < text_.size();) {
                if (text_[j] == '`') {
                    // A code span's marks are its own.
                    const std::size_t m = runLength(text_, j);
                    auto ticks = closingTicks(j + m, m);
                    j = ticks ? *ticks + m : j + m;
                    continue;
                }
                if (text_[j] == mark) {
                    if (auto at = closes(j, mark, n)) {
                        close = at;
                        break;
                    }
                    j += runLength(text_, j);
                    continue;
                }
                ++j;
            }
            if (!close) failed = i + n;
        }
        if (!close) {
            literal_.append(text_.substr(i, n));
            return i + n;
        }
        flush();
        Style inner = style_;
        if (mark == '~')
            inner.strike = true;
        else {
            if (n >= 2) inner.bold = true;
            if (n != 2) inner.italic = true;
        }
        std::vector<Run> runs;
        Reader(text_.substr(i + n, *close - i - n), inner, runs).read();
        for (auto& run : runs) emit(std::move(run.text), Style{run.bold, run.italic, run.strike, run.link}, run.code);
        return *close + n;
    }

    static std::size_t slot(char mark, std::size_t n) {
        const std::size_t base = mark == '*' ? 0 : mark == '_' ? 4 : 8;
        return base + std::min<std::size_t>(n, 3);
    }

    std::string_view text_;
    const Style& style_;
    std::vector<Run>& out_;
    std::string literal_;
    std::size_t noBracket_ = std::string_view::npos;
    std::size_t bracketFrom_ = 0;
    std::optional<std::size_t> bracket_;
    std::size_t destinationAt_ = std::string_view::npos;
    std::optional<Destination> destination_;
    Next nextParen_, nextLine_, nextAngle_, nextStop_;
    std::vector<std::size_t> parenAfter_;
    std::array<std::size_t, 12> noClose_ = [] {
        std::array<std::size_t, 12> a;
        a.fill(std::string_view::npos);
        return a;
    }();
    std::array<std::size_t, 9> noTicks_ = [] {
        std::array<std::size_t, 9> a;
        a.fill(std::string_view::npos);
        return a;
    }();
};

}  // namespace

std::vector<Run> parse(std::string_view text) {
    std::vector<Run> out;
    Style plainStyle;
    Reader(text, plainStyle, out).read();
    return out;
}

std::string plain(const std::vector<Run>& runs) {
    std::string out;
    for (const auto& run : runs) out += run.text;
    return out;
}

bool opensLink(std::string_view url) {
    std::string lower;
    for (char c : url.substr(0, std::min<std::size_t>(url.size(), 8))) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("mailto:");
}

}  // namespace morvane::MarkdownInline
