#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// One tab or favourite of the window's tab list.
struct MacTab {
    UUID id;
    std::string url;
    std::string title;
    std::optional<std::string> home;  // where a favourite returns when closed
    bool posted = false;  // the page shows the answer to a sent form, which a plain load would not give

    // The title, else "New Tab" for a blank address, else the host without "www.", else the address.
    std::string displayTitle() const;
    // The agent's five-character name: "t" and the id's first four characters, lower-cased.
    std::string handle() const;
    bool operator==(const MacTab&) const = default;
};

// Addresses and titles as far as `StoredTabText` keeps them.
void to_json(nlohmann::json& j, const MacTab& tab);
// Throws on a missing or mistyped required key, or an address longer than a writer keeps; the
// list reader decides what to skip. A longer title is cut.
void from_json(const nlohmann::json& j, MacTab& tab);

}  // namespace morvane
