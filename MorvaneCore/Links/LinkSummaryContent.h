#pragma once
#include <string>
#include <string_view>

namespace morvane::LinkSummaryContent {

// HTML whose tags are already gone as plain text: entities decoded ("&amp;" last), white space
// collapsed to single spaces, none at either end.
std::string cleanHTMLText(std::string_view html);

}  // namespace morvane::LinkSummaryContent
