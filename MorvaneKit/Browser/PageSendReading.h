#pragma once
#include <string>
#include <vector>

#include <webkit/webkit.h>

#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// What a page would send, as its web process reads it (PageSendShape lines): what an approval
// card shows beside the model's words, and all that the approval then lets go.
namespace PageSendReading {

struct Reading {
    bool reached = false;  // whether the page answered
    bool held = false;     // the sends its holds cancelled, rather than its forms as they stand
    std::vector<std::string> lines;
};

// What the page's holds cancelled since a card last showed it, or else the forms that post, as
// they stand now, of its main frame and the frames of that frame's origin.
Task<Reading> read(WebKitWebView* view);
// One approval drawn for the view's next act or script: which it is, and what its card showed
// (none: any send).
struct Grant {
    std::int64_t approval = 0;  // which approval it is (PageSendApprovals::Grant::id)
    std::vector<std::string> lines;
};
// What the approvals drawn for the view's next act or script may send, each send on one approval
// whose card showed it, and each once; no grants let any send go while the hold is approved.
void grant(WebKitWebView* view, const std::vector<Grant>& grants);
// The last grants given to the view, again: for its document in a web process they did not reach.
void regrant(WebKitWebView* view);
// What went on the approvals last granted to the view, as their gates told it, in every web process
// its documents loaded in, in the order they told it.
std::vector<std::string> went(WebKitWebView* view);
// The parameters of the page's reply to a message sent to it (a reference of their own), or null.
GVariant* replyParameters(WebKitWebView* view, GAsyncResult* result);
// What the last hold kept back because no approval's card showed it; emptied as it is given.
Task<std::vector<std::string>> unapproved(WebKitWebView* view);
// A list as the send hold's messages carry it (MorvaneCore/Page/PageSendMessages.h), floating.
GVariant* list(const std::vector<std::string>& strings);
// The strings one of those messages' readers gave (NULL for none), which it frees.
std::vector<std::string> taken(char** strings);

}  // namespace PageSendReading

}  // namespace morvane
