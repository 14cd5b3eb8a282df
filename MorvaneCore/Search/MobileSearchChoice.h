/*
 * Describes a picker entry as a kind plus an engine, with equality and a hash that let it serve as
 * a key in unordered containers. The factory functions set the engine to google wherever the kind
 * does not use it.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "MorvaneCore/Search/MobileSearchEngine.h"

namespace morvane {

// One entry of the engine picker.
struct MobileSearchChoice {
    enum class Kind { browseForMe, engine, custom };
    Kind kind = Kind::engine;
    MobileSearchEngine engine = MobileSearchEngine::google;  // meaningful for `engine` only

    static MobileSearchChoice forEngine(MobileSearchEngine engine) { return {Kind::engine, engine}; }
    static MobileSearchChoice browseForMe() { return {Kind::browseForMe, MobileSearchEngine::google}; }
    static MobileSearchChoice custom() { return {Kind::custom, MobileSearchEngine::google}; }

    std::string id() const;
    std::string label() const;
    // Browse for Me first when available, then the seven engines, then Custom.
    static std::vector<MobileSearchChoice> all(bool browseForMeAvailable);

    // The engine counts only for the engine kind, so two custom entries are equal whatever engine
    // they hold.
    bool operator==(const MobileSearchChoice& other) const {
        return kind == other.kind && (kind != Kind::engine || engine == other.engine);
    }
};

}  // namespace morvane

template <>
struct std::hash<morvane::MobileSearchChoice> {
    // Must follow the equality above: equal entries need equal hashes, so the engine is mixed in
    // only for the engine kind.
    std::size_t operator()(const morvane::MobileSearchChoice& c) const noexcept {
        switch (c.kind) {
            case morvane::MobileSearchChoice::Kind::browseForMe: return std::hash<int>{}(0);
            case morvane::MobileSearchChoice::Kind::engine:
                return std::hash<int>{}(1) * 31 + std::hash<std::string_view>{}(morvane::rawValue(c.engine));
            case morvane::MobileSearchChoice::Kind::custom: return std::hash<int>{}(2);
        }
        return 0;
    }
};
