#include "MorvaneKit/Platform/ProgramEnvironment.h"

#include <mutex>

#include <gio/gio.h>

namespace morvane::ProgramEnvironment {

namespace {
std::mutex guard;
std::map<std::string, std::optional<std::string>>& recorded() {
    static std::map<std::string, std::optional<std::string>> values;
    return values;
}
}  // namespace

void setForThisProgram(std::string_view name, std::string_view value) {
    const std::string key(name);
    std::lock_guard lock(guard);
    if (!recorded().contains(key)) {
        const char* before = g_getenv(key.c_str());
        recorded()[key] = before ? std::optional<std::string>(before) : std::nullopt;
    }
    g_setenv(key.c_str(), std::string(value).c_str(), TRUE);
}

std::map<std::string, std::optional<std::string>> userValues() {
    std::lock_guard lock(guard);
    return recorded();
}

std::map<std::string, std::string> forChildren() {
    std::map<std::string, std::string> environment;
    gchar** all = g_get_environ();
    for (gchar** entry = all; entry && *entry; ++entry) {
        std::string_view text(*entry);
        if (auto eq = text.find('='); eq != std::string_view::npos && eq > 0)
            environment[std::string(text.substr(0, eq))] = std::string(text.substr(eq + 1));
    }
    g_strfreev(all);
    for (const auto& [name, value] : userValues()) {
        if (value) environment[name] = *value;
        else environment.erase(name);
    }
    return environment;
}

void giveUserValues(GAppLaunchContext* context) {
    for (const auto& [name, value] : userValues()) {
        if (value) g_app_launch_context_setenv(context, name.c_str(), value->c_str());
        else g_app_launch_context_unsetenv(context, name.c_str());
    }
}

}  // namespace morvane::ProgramEnvironment
