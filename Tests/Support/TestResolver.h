#pragma once
#include <map>
#include <string>
#include <vector>

#include <gio/gio.h>

namespace morvane::test {

// Makes chosen names resolve to chosen addresses for the whole process while it lives (a public
// looking name that leads to 127.0.0.1); every other name is passed to the resolver it replaced.
class TestResolver {
public:
    explicit TestResolver(std::map<std::string, std::vector<std::string>> names);
    ~TestResolver();
    TestResolver(const TestResolver&) = delete;
    TestResolver& operator=(const TestResolver&) = delete;

    // How often one of the chosen names was looked up.
    int lookups(const std::string& name) const;

private:
    GResolver* previous_ = nullptr;
    GResolver* mine_ = nullptr;
};

}  // namespace morvane::test
