#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Search/MobileSearch.h"
#include "MorvaneCore/Tasks/MobileTasks.h"
namespace morvane {

struct MacTab;

// The command bar's values and its pure rules: typed text, tabs and completions in, rows out;
// a chosen row or the typed text in, an action out.
namespace MacCommandBar {

enum class Mode { newTab, editCurrent };
// Where a request typed in the bar comes from, for the tasks.
MobileTasks::AskFrom askFrom(Mode mode);

enum class Section { top, tabs, suggestions };
std::optional<std::string> title(Section section);

struct Row {
    struct Kind {
        enum class Case { ask, go, search, suggestion, tab };
        Case kind = Case::search;
        std::string text;  // every case but `tab`
        UUID tab;          // `tab` only

        static Kind ask(std::string text) { return {Case::ask, std::move(text), {}}; }
        static Kind go(std::string text) { return {Case::go, std::move(text), {}}; }
        static Kind search(std::string text) { return {Case::search, std::move(text), {}}; }
        static Kind suggestion(std::string text) { return {Case::suggestion, std::move(text), {}}; }
        static Kind forTab(UUID id) { return {Case::tab, {}, id}; }
        bool operator==(const Kind& other) const {
            return kind == other.kind && (kind == Case::tab ? tab == other.tab : text == other.text);
        }
    };

    Kind kind;
    Section section = Section::top;
    std::string title;
    std::string trailing;
    std::string symbol;  // empty for tab rows and the ask row, which draw their own icons

    // Section and kind: two rows share an id exactly when both are the same.
    std::string id() const;
    bool operator==(const Row&) const = default;
};

struct Action {
    enum class Case { open, switchTo, ask, close };
    Case kind = Case::close;
    std::string text;     // the address of `open`, the text of `ask`
    bool newTab = false;  // `open` only
    UUID tab;             // `switchTo` only

    static Action open(std::string address, bool newTab) { return {Case::open, std::move(address), newTab, {}}; }
    static Action switchTo(UUID id) { return {Case::switchTo, {}, false, id}; }
    static Action ask(std::string text) { return {Case::ask, std::move(text), false, {}}; }
    static Action close() { return {}; }
    bool operator==(const Action&) const = default;
};

std::vector<Row> rows(std::string_view typed, std::span<const MacTab> tabs, std::span<const std::string> completions,
                      const MobileSearch& engine, bool asks);
std::vector<MacTab> matching(std::string_view query, std::span<const MacTab> tabs);
// More than three words.
bool looksLikeTask(std::string_view text);
std::string initialText(Mode mode, const std::optional<MacTab>& current);

Action action(const std::optional<Row>& row, std::string_view typed, Mode mode, bool hasSelectedTab, const MobileSearch& engine);
// Command-Return: an ask for non-empty text when asking is allowed, else none.
std::optional<Action> commandReturn(std::string_view typed, bool asks);
std::string agentPlan(bool hasSelectedTab);

}  // namespace MacCommandBar

}  // namespace morvane
