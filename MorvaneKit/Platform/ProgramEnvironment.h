#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

typedef struct _GAppLaunchContext GAppLaunchContext;

// Variables this program sets in its own environment for the libraries it loads (the GL switch
// before GTK opens the display). The programs it starts must get the user's values instead, so
// each is recorded with the value the user had.
namespace morvane::ProgramEnvironment {

// Sets `name` here, recording the value it had before the first such set (or its absence).
void setForThisProgram(std::string_view name, std::string_view value);

// Every variable set that way, with the user's value; nothing where the user had none.
std::map<std::string, std::optional<std::string>> userValues();

// This program's environment as a program it starts gets it.
std::map<std::string, std::string> forChildren();

// Gives a GIO launch context the user's values: without it, a launched application inherits
// this program's.
void giveUserValues(GAppLaunchContext* context);

}  // namespace morvane::ProgramEnvironment
