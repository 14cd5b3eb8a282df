#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane {

// What the model is told about the browser tools, and the checks of their inputs. Every value is
// built once on first use and read-only afterwards.
namespace BrowserTools {

// {"name", "description", "input_schema": {...}, "eager_input_streaming": true}.
JSONValue tool(std::string name, std::string description, JSONValue::Object properties,
               std::vector<std::string> required);

const JSONValue& tabProp();

// Every definition, in the order of the model's tool list. The entries whose owners live with
// the side tools (write_file … run_script) join the list from `delegatedDefinitions`.
const std::vector<JSONValue>& definitions();
// Definitions owned by the side tools and the skills, in their place after page_size. Empty
// until those owners provide them; their names are in `names` all the same.
const std::vector<JSONValue>& delegatedDefinitions();

const std::map<std::string, std::pair<int, int>, std::less<>>& pageSizes();

const std::set<std::string, std::less<>>& names();
const std::set<std::string, std::less<>>& macNames();
const std::set<std::string, std::less<>>& waitForTheUser();
const std::set<std::string, std::less<>>& ownDeadline();
// Tools of the Mac's local skills (the messages tool), checked like the others.
const std::vector<JSONValue>& macLocalDefinitions();
const std::set<std::string, std::less<>>& macLocalNames();

std::vector<JSONValue> definitions(const std::set<std::string, std::less<>>& only);
std::vector<JSONValue> macDefinitions(const std::set<std::string, std::less<>>& only);

// The tablet's wording of a text, said of this Mac.
std::string onMac(std::string_view text);

// Nothing when the call may run, else the sentence the model gets instead of a result.
std::optional<std::string> validate(std::string_view name, const JSONValue& input);

}  // namespace BrowserTools

}  // namespace morvane
