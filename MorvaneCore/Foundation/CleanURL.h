#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

// Links as they are copied and shared: without the query parameters that only track the click.
namespace morvane::CleanURL {

// Compared with lower-cased keys; every key starting "utm_" is a tracker as well.
const std::unordered_set<std::string_view>& trackerKeys();

// The address without tracker parameters; exactly the given text when there are none. The
// other parameters keep their order and the fragment stays.
std::string withoutTrackers(std::string_view address);
// Each address cleaned, one per line, no line break at the end.
std::string links(const std::vector<std::string>& addresses);
// "“words”", a line break, and the cleaned page address with a text directive to the words;
// none when the text holds no words.
std::optional<std::string> quote(std::string_view text, std::string_view address);
// The picked tabs in list order, then picked ones not listed by their id text; the open tab
// alone when nothing is picked.
std::vector<UUID> tabsToCopy(const std::unordered_set<UUID>& picked, const std::vector<UUID>& listed, const std::optional<UUID>& open);

}  // namespace morvane::CleanURL
