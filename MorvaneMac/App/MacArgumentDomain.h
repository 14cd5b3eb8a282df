#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

// The launch switches given as "-Name value" pairs. They are taken off the command line
// before GTK reads it, so GTK never sees an option it does not know.
class MacArgumentDomain {
public:
    // Removes every "-Name value" pair from argv (argv[0] stays) and keeps them.
    static MacArgumentDomain takeFrom(int& argc, char** argv);
    static MacArgumentDomain fromPairs(std::map<std::string, std::string> values);

    std::optional<std::string> string(const std::string& name) const;
    // Reads as the platform does: "YES"/"true" (any case) and non-zero numbers are true.
    bool boolean(const std::string& name) const;
    const std::map<std::string, std::string>& values() const { return values_; }

private:
    std::map<std::string, std::string> values_;
};

}  // namespace morvane
