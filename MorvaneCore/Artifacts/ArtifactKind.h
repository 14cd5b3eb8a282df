#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Artifacts/MobileArtifacts.h"

namespace morvane {

// The four kinds of made file that open as an editable artifact.
enum class ArtifactKind { doc, sheet, deck, page };

namespace ArtifactKinds {
inline constexpr std::array<ArtifactKind, 4> allCases{ArtifactKind::doc, ArtifactKind::sheet, ArtifactKind::deck, ArtifactKind::page};
// The one ending of two parts; every name rule tests it first.
inline constexpr std::string_view deckSuffix = ".deck.md";

// ".deck.md" first, then the path extension: md/markdown, csv, html/htm.
std::optional<ArtifactKind> of(std::string_view name);
// The name without its kind's ending; unchanged for a name that is no artifact.
std::string title(std::string_view name);
}  // namespace ArtifactKinds

std::string_view rawValue(ArtifactKind kind);
std::optional<ArtifactKind> artifactKindFromRaw(std::string_view raw);  // case-sensitive
std::string_view title(ArtifactKind kind);
std::string plural(ArtifactKind kind);
std::string noun(ArtifactKind kind);
std::string_view symbol(ArtifactKind kind);
std::string_view tint(ArtifactKind kind);  // "#2F6FE4"
std::uint32_t tintValue(ArtifactKind kind);
std::string_view line(ArtifactKind kind);
std::string_view fileSuffix(ArtifactKind kind);
std::vector<ArtifactExport> exports(ArtifactKind kind);
std::optional<ArtifactAction> action(ArtifactKind kind);
std::string_view blank(ArtifactKind kind);
// The trimmed title (or "Untitled") with the kind's ending.
std::string fileName(ArtifactKind kind, std::string_view title);
// "Untitled.md", else "Untitled (2).md" and on, free of `taken` ignoring letter case.
std::string blankName(ArtifactKind kind, const std::vector<std::string>& taken);
// "Make a sheet about the 2024 budget."
std::string makeMessage(ArtifactKind kind, std::string_view subject);

}  // namespace morvane
