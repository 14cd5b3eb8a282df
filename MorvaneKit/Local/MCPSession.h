#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "MorvaneKit/Local/MCPProtocol.h"

namespace morvane {

// One outside agent's connection to the desktop edition's MCP server: takes the bytes of one
// JSON-RPC message and gives the bytes of its reply. It negotiates the protocol, lists and
// checks the tools and hands each accepted call to its owner; it holds no transport and runs
// no tool. One thread; one message at a time.
class MCPSession {
public:
    using Reply = std::function<void(JSONValue result)>;
    using Perform = std::function<void(const std::string& name, const JSONValue& arguments, Reply reply)>;
    using Completion = std::function<void(std::optional<std::string> bytes)>;

    MCPSession();

    // `completion` is called exactly once: before this returns, or, for a call handed to
    // `perform`, when the owner replies. It gets nothing for a notification.
    void receive(std::string_view bytes, const Perform& perform, Completion completion);

    const std::optional<std::string>& clientName() const { return clientName_; }

    std::function<std::set<std::string, std::less<>>()> disabledTools;
    std::function<std::string(const std::string& name)> offReason;

    // The bytes of a reply, sorted and within the size limit; nothing when it can't be written.
    static std::optional<std::string> written(const JSONValue& reply);

private:
    enum class Phase { fresh, initializing, ready };
    Phase phase_ = Phase::fresh;
    std::optional<std::string> clientName_;
};

}  // namespace morvane
