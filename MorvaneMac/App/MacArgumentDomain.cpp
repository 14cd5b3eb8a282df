#include "MorvaneMac/App/MacArgumentDomain.h"

#include <cctype>
#include <cstdlib>

namespace morvane {

namespace {
bool isSwitchName(const char* arg) {
    // "-Name": one hyphen and a letter; "--option" and "-" are GTK's or positional.
    return arg[0] == '-' && std::isalpha(static_cast<unsigned char>(arg[1]));
}
}  // namespace

MacArgumentDomain MacArgumentDomain::takeFrom(int& argc, char** argv) {
    MacArgumentDomain domain;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (isSwitchName(argv[i]) && i + 1 < argc) {
            domain.values_[argv[i] + 1] = argv[i + 1];
            ++i;
            continue;
        }
        argv[kept++] = argv[i];
    }
    argv[kept] = nullptr;
    argc = kept;
    return domain;
}

MacArgumentDomain MacArgumentDomain::fromPairs(std::map<std::string, std::string> values) {
    MacArgumentDomain domain;
    domain.values_ = std::move(values);
    return domain;
}

std::optional<std::string> MacArgumentDomain::string(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool MacArgumentDomain::boolean(const std::string& name) const {
    auto value = string(name);
    if (!value) return false;
    std::string lower;
    for (char c : *value) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "yes" || lower == "true") return true;
    char* end = nullptr;
    double number = std::strtod(value->c_str(), &end);
    return end != value->c_str() && number != 0;
}

}  // namespace morvane
