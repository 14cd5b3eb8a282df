/*
 * Holds the plain values that pass between the page facts, the offers made from them and the rows
 * of the make menu. ArtifactPageFacts feeds ArtifactOffers, whose offers travel inside an
 * ArtifactMake::Action when a row comes from the page. The types compare by value, and the
 * functions work from their arguments alone.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "MorvaneCore/Artifacts/ArtifactKind.h"
#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

// What a front end gathers about the page in view.
struct ArtifactPageFacts {
    std::string title;
    std::string url;
    std::optional<std::string> siteName;
    std::optional<std::string> heading;
    std::int64_t tableRows = 0;
    // Lower-cased by offers() to name a sheet's columns in its line.
    std::vector<std::string> tableHeaders;
    std::int64_t listItems = 0;
    std::int64_t articleWords = 0;
    bool operator==(const ArtifactPageFacts&) const = default;
};
void to_json(Json& j, const ArtifactPageFacts& facts);
void from_json(const Json& j, ArtifactPageFacts& facts);  // throws on a missing or mistyped required key

struct ArtifactOffer {
    ArtifactKind kind = ArtifactKind::doc;
    // barTitle names the site where title says "this page" or "these", so it can stand apart from
    // the page; rows() shows that one. message is the full request for the file.
    std::string title, barTitle, line, message;
    bool operator==(const ArtifactOffer&) const = default;
};

// Files the page in view could become.
namespace ArtifactOffers {
inline constexpr std::int64_t listingAtLeast = 4, articleAtLeast = 250, most = 2;
struct Shape {
    enum class Kind { listing, article, other } kind = Kind::other;
    // Count and noun are set for a listing only; otherwise they stay 0 and empty.
    std::int64_t count = 0;
    std::string noun;
    bool operator==(const Shape&) const = default;
};
Shape shape(const ArtifactPageFacts& facts);
std::string siteName(const ArtifactPageFacts& facts);
std::vector<ArtifactOffer> offers(const ArtifactPageFacts& facts);
}  // namespace ArtifactOffers

// A typed "new sheet about …" request and the make menu's rows.
namespace ArtifactMake {
inline constexpr std::string_view hint = "doc, sheet, deck or page";
enum class Section { make, fromPage };
std::string_view title(Section section);
// Which fields are filled depends on the kind: ask has a message, fromPage has the offer with the
// message inside it, and blank has neither.
struct Action {
    enum class Kind { blank, ask, fromPage } kind = Kind::blank;
    ArtifactKind artifact = ArtifactKind::doc;
    std::string message;
    std::optional<ArtifactOffer> offer;
    bool operator==(const Action&) const = default;
};
struct Row {
    Section section = Section::make;
    ArtifactKind kind = ArtifactKind::doc;
    std::string title, line;
    Action action;
    bool operator==(const Row&) const = default;
};
struct Request {
    // Never empty in a returned request, and in the order of allCases; a partly typed word can
    // give several.
    std::vector<ArtifactKind> kinds;
    std::string subject;
    bool operator==(const Request&) const = default;
};
std::optional<Request> request(std::string_view typed);
std::vector<Row> rows(std::string_view typed, const std::optional<ArtifactPageFacts>& page);
std::optional<ArtifactKind> kindAsked(std::string_view message);
std::int64_t place(std::int64_t leading, std::int64_t named);
}  // namespace ArtifactMake

}  // namespace morvane
