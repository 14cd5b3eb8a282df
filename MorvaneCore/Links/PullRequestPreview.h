#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/LiveFolders/LiveFolderPluginItem.h"
#include "MorvaneCore/Style/RGB.h"

namespace morvane {

struct PullRequestChecks;

// The hover card of a sidebar tab that shows a GitHub pull request.
namespace PullRequestPreview {
inline constexpr std::string_view host = "github.com";

struct Checks {
    enum class State { passed, failed, pending };
    State state = State::passed;
    long long passed = 0;  // skipped ones too
    long long total = 0;
    bool operator==(const Checks&) const = default;
};

struct Label {
    std::string name;
    std::optional<RGB> color;
    // The colour itself when light enough to read, else it lightened to the threshold.
    std::optional<RGB> textColor() const;
    bool operator==(const Label&) const = default;
};

struct Card {
    std::string repo, number;  // empty when the address is no pull request's
    std::string title;
    std::optional<std::string> author;
    bool draft = false;
    std::optional<std::string> age;
    std::optional<Checks> checks;
    std::vector<std::string> failing;  // at most three
    long long extraFailing = 0;
    std::optional<long long> commentCount;
    std::optional<LiveFolderPluginItem::Details::Tasks> tasks;
    std::vector<Label> labels;  // at most three
    long long extraLabels = 0;

    bool showsStatusRow(bool reservingChecks) const;
    bool operator==(const Card&) const = default;
};

// "owner/repo #12" for a pull request's address.
std::optional<std::string> identity(std::string_view address);
Card card(const LiveFolderPluginItem& item, const std::optional<PullRequestChecks>& checks, Date now);
// "just now", "yesterday", "3 hours ago", …
std::string ageText(long long seconds);
}  // namespace PullRequestPreview

}  // namespace morvane
