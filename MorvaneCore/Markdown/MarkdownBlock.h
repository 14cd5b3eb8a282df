#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace morvane {

// A flat, line-based split of Markdown into blocks; inline markup stays in the texts.
struct MarkdownBlock {
    struct Heading {
        int level = 1;
        std::string text;
        bool operator==(const Heading&) const = default;
    };
    struct Paragraph {
        std::string text;
        bool operator==(const Paragraph&) const = default;
    };
    struct List {
        std::vector<std::string> items;
        bool ordered = false;
        long long start = 0;
        bool operator==(const List&) const = default;
    };
    struct Code {
        std::string language;
        std::string text;
        bool operator==(const Code&) const = default;
    };
    struct Quote {
        std::string text;
        bool operator==(const Quote&) const = default;
    };
    struct Table {
        std::vector<std::string> header;
        std::vector<std::vector<std::string>> rows;
        bool operator==(const Table&) const = default;
    };
    struct Rule {
        bool operator==(const Rule&) const = default;
    };

    std::variant<Heading, Paragraph, List, Code, Quote, Table, Rule> value;

    bool operator==(const MarkdownBlock&) const = default;

    static std::vector<MarkdownBlock> parse(std::string_view text);
    // The last bold span of at most 80 characters on one line, for a short title.
    static std::optional<std::string> lastBoldHeading(std::string_view text);
};

}  // namespace morvane
