#pragma once
#include <map>
#include <string>
#include <vector>

#include "MorvaneCore/TabLife/TabSleepPolicy.h"

namespace morvane {

// What one sleep pass did, as the log lines that name pages by host only.
class TabSleepPolicy::PassLog {
public:
    Reason reason;

    explicit PassLog(Reason reason) : reason(reason) {}

    // `discarded` false means the engine unloaded the page.
    void closed(std::string host, double hiddenFor, bool discarded, bool processEnded);
    void refused(const std::string& text);
    // None, one or two lines: discards, then unloads; or the refusals of a pressure pass that
    // closed nothing.
    std::vector<std::string> lines() const;

    // Logs are equal when they read the same.
    bool operator==(const PassLog& other) const { return reason == other.reason && lines() == other.lines(); }

private:
    struct Entry {
        std::string host;
        long long minutes = 0;
        bool discarded = false, processEnded = false;
    };
    std::vector<Entry> pages_;
    std::map<std::string, int> refusals_;
    std::vector<std::string> refusalOrder_;
};

}  // namespace morvane
