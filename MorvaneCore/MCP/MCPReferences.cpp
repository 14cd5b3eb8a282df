#include "MorvaneCore/MCP/MCPReferences.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

MCPReferences::MCPReferences() : prefix(UUID::random().lowercaseString()) {}

std::optional<std::string> MCPReferences::reference(std::int64_t node, std::string_view doc) {
    if (doc != document) {
        document = std::string(doc);
        nodes.clear();
        refs.clear();
    }
    if (auto found = refs.find(node); found != refs.end()) return found->second;
    if (refs.size() >= limit) return std::nullopt;
    ++sequence;
    std::string ref = "e-" + prefix + "-" + std::to_string(sequence);
    nodes[ref] = node;
    refs[node] = ref;
    return ref;
}

void MCPReferences::retain(const std::set<std::int64_t>& kept, std::string_view doc) {
    if (doc != document) return;
    for (auto it = refs.begin(); it != refs.end();) {
        if (kept.contains(it->first)) {
            ++it;
            continue;
        }
        nodes.erase(it->second);
        it = refs.erase(it);
    }
}

std::optional<std::int64_t> MCPReferences::resolve(std::string_view ref, std::string_view doc) const {
    if (doc != document) return std::nullopt;
    auto found = nodes.find(ref);
    if (found == nodes.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> MCPUploadTarget::via(const Choice& choice) {
    if (std::holds_alternative<Component>(choice)) return "component";
    if (const auto* simple = std::get_if<Simple>(&choice)) {
        switch (*simple) {
            case Simple::itself: return std::nullopt;
            case Simple::label: return "label";
            case Simple::inside: return "inside";
            case Simple::chooser: return "chooser";
        }
    }
    return std::nullopt;
}

MCPUploadTarget::Choice MCPUploadTarget::choose(const Surroundings& s) {
    if (s.isFileInput) return Simple::itself;
    if (s.labelsFileInput) return Simple::label;
    if (s.isOtherField)
        return Refused{"That is a form field, not a file input. Pass the file input, or the button, label or drop zone of "
                       "its uploader."};
    if (s.inside == 1) return Simple::inside;
    if (s.inside >= 2)
        return Refused{std::to_string(s.inside) +
                       " file inputs are inside this element. Pass one of them, or the button, label or drop zone of one "
                       "uploader."};
    for (std::size_t i = 0; i < s.components.size(); ++i) {
        const int count = s.components[i];
        if (count <= 0) continue;
        if (count == 1) return Component{i};
        return Refused{"This element's component holds " + std::to_string(count) +
                       " file inputs, so which one is meant can't be told. Pass a label of one, or a ref or selector "
                       "inside one uploader."};
    }
    if (s.isButton && !s.submitsForm) return Simple::chooser;
    return Refused{"No file input belongs to this element. Pass the file input, or the button, label or drop zone of its "
                   "uploader (it may sit in the same shadow-root component)."};
}

bool MCPUploadTarget::selectionConfirmed(int requested, int changeEvents, int filesAtChange) {
    return changeEvents >= 1 && filesAtChange == requested;
}

}  // namespace morvane
