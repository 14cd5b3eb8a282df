#include "MorvaneMac/Browser/MacPageScript.h"

#include <set>
#include <utility>
#include <vector>

namespace morvane::MacPageScript {

namespace {

struct Piece {
    std::string name;
    Installer install;
};

std::vector<Piece>& pieces() {
    static std::vector<Piece> list;
    return list;
}

// The names installed into a manager live on the manager itself, so they die with it.
constexpr const char* installedKey = "morvane-installed-machinery";

std::set<std::string, std::less<>>& installedIn(WebKitUserContentManager* manager) {
    auto* names = static_cast<std::set<std::string, std::less<>>*>(g_object_get_data(G_OBJECT(manager), installedKey));
    if (!names) {
        names = new std::set<std::string, std::less<>>();
        g_object_set_data_full(G_OBJECT(manager), installedKey, names,
                               [](gpointer data) { delete static_cast<std::set<std::string, std::less<>>*>(data); });
    }
    return *names;
}

}  // namespace

void addInstaller(std::string name, Installer installer) {
    for (auto& piece : pieces()) {
        if (piece.name == name) {
            piece.install = std::move(installer);
            return;
        }
    }
    pieces().push_back({std::move(name), std::move(installer)});
}

void removeInstaller(std::string_view name) {
    std::erase_if(pieces(), [&](const Piece& piece) { return piece.name == name; });
}

void install(WebKitUserContentManager* manager) {
    if (!manager) return;
    auto& installed = installedIn(manager);
    // A copy, so an installer may add further pieces without invalidating the loop.
    auto list = pieces();
    for (const auto& piece : list) {
        if (installed.contains(piece.name)) continue;
        installed.insert(piece.name);
        if (piece.install) piece.install(manager, world);
    }
}

bool isInstalled(WebKitUserContentManager* manager, std::string_view name) {
    if (!manager) return false;
    return installedIn(manager).contains(name);
}

}  // namespace morvane::MacPageScript
