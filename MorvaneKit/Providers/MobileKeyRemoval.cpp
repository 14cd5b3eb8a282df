#include "MorvaneKit/Providers/MobileKeyRemoval.h"

namespace morvane {

std::string MobileKeyRemoval::title(std::string_view provider) {
    return "Remove " + std::string(provider) + " key?";
}

std::string MobileKeyRemoval::message(std::string_view provider, bool defaultLeaves,
                                      const std::optional<std::string>& newDefault) {
    std::string out = std::string(provider) + " models leave the model picker";
    if (!defaultLeaves)
        out += ".";
    else if (newDefault)
        out += " and the default changes to " + *newDefault + ".";
    else
        out += ". The agent needs another key before it can work.";
    return out + " Your chats are kept.";
}

}  // namespace morvane
