#pragma once
#include <memory>

#include "MorvaneKit/Local/MCPSession.h"
#include "MorvaneKit/Local/MiniHTTP.h"

namespace morvane {

// A session served over the loopback endpoint: each message the endpoint reads goes to the
// session as bytes, and its reply comes back when the session (or the owner's tool) answers.
MiniHTTP::Handler sessionHandler(std::shared_ptr<MCPSession> session, MCPSession::Perform perform);

}  // namespace morvane
