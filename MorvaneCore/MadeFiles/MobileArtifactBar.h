#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Artifacts/ArtifactKind.h"
#include "MorvaneCore/Artifacts/MobileArtifacts.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/MadeFiles/MadeFile.h"

namespace morvane {

// One line of an artifact's versions list.
struct ArtifactVersionRow {
    std::int64_t number = 0;
    std::string title;
    bool isYours = false;
    Date date{};
    bool isShown = false;
    bool isCurrent = false;

    std::int64_t id() const { return number; }
    std::string who() const { return isYours ? "You" : "Morvane"; }
    // "v3 · You · now", or the caller's time of day once a minute away.
    std::string detail(Date now, const std::function<std::string(Date)>& time) const;
    bool operator==(const ArtifactVersionRow&) const = default;
};

// The words and rules of the bar over an open artifact.
namespace ArtifactBar {
std::int64_t pageCount(const std::vector<std::string>& addresses);
std::string origin(std::int64_t pages);
std::string pill(std::int64_t version);
std::string title(const MadeFileVersion& version);
std::vector<ArtifactVersionRow> versions(const MadeFile& file, std::int64_t shown);
std::optional<std::int64_t> previous(std::int64_t version, const MadeFile& file);
bool canGoBack(std::int64_t version, const MadeFile& file);
bool changeIsUndoable(const ArtifactChange& change, const MadeFile& file);
}  // namespace ArtifactBar

// The ask about one selected part of an artifact.
namespace ArtifactAsk {
inline constexpr std::string_view placeholder = "Ask about this part";
inline constexpr std::size_t chipLimit = 40;
std::string chip(std::string_view label);
std::string instruction(std::string_view name);
std::string message(std::string_view name, const ArtifactSelection& selection, std::string_view request, bool userEdited);
std::string bubble(const ArtifactSelection& selection, std::string_view request);
std::optional<std::string> file(std::string_view askedAbout);
}  // namespace ArtifactAsk

// The share menu's make-from entries and export rows.
namespace ArtifactShareMenu {
struct ExportRow {
    ArtifactExport exportFormat;
    bool available = false;
    bool operator==(const ExportRow&) const = default;
};
std::vector<ArtifactKind> makeFrom(ArtifactKind kind);
std::string makeLabel(ArtifactKind made, ArtifactKind from);
std::string makeMessage(ArtifactKind made, std::string_view name);
std::optional<ArtifactExport> fileItself(ArtifactKind kind);
std::vector<ExportRow> exports(ArtifactKind kind, bool hasExporter);
}  // namespace ArtifactShareMenu

}  // namespace morvane
