#pragma once
// Three loopback origins that the site rules tell apart by host, serving Tests/Fixtures/hostile/:
// {{A}} http://127.0.0.1:<a>, {{B}} http://127.0.0.1:<b>, {{L}} the same server as localhost,
// and {{C}} http://127.0.0.2:<c>. Every POST is kept with the host it was sent to.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace morvane::test {

class HostileOrigins {
public:
    HostileOrigins();
    ~HostileOrigins();
    HostileOrigins(const HostileOrigins&) = delete;
    HostileOrigins& operator=(const HostileOrigins&) = delete;

    std::string a(const std::string& path) const;
    std::string b(const std::string& path) const;
    std::string l(const std::string& path) const;
    std::string c(const std::string& path) const;
    // Host header and body of every POST, in order.
    const std::vector<std::pair<std::string, std::string>>& posts() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace morvane::test
