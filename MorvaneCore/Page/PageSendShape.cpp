#include "MorvaneCore/Page/PageSendShape.h"

#include <algorithm>

namespace morvane {

namespace {

std::vector<std::string> split(std::string_view text, char by) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(by, start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

std::string joined(const std::vector<std::string>& names, const char* by) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? by : "") + names[i];
    return out;
}

std::string where(const PageSendShape& shape) { return shape.host + (shape.path.empty() ? "/" : shape.path); }

std::string fieldsOf(const PageSendShape& shape) {
    if (!shape.fields) return "a script's send, whose fields are not read";
    if (shape.fields->empty()) return "no fields";
    return std::string(shape.fields->size() == 1 ? "the field " : "the fields ") + joined(*shape.fields, ", ");
}

}  // namespace

std::optional<PageSendShape> PageSendShape::parse(std::string_view line) {
    const auto parts = split(line, '\t');
    if (parts.size() != 4 || parts[0].empty() || parts[1].empty()) return std::nullopt;
    PageSendShape shape{parts[0], parts[1], parts[2], std::nullopt};
    if (parts[3] != "*") {
        std::vector<std::string> names;
        if (!parts[3].empty())
            for (auto& name : split(parts[3], ','))
                if (!name.empty() && name != "*") names.push_back(std::move(name));  // never a field's name
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        shape.fields = std::move(names);
    }
    return shape;
}

std::string PageSendShape::line() const {
    return method + "\t" + host + "\t" + path + "\t" + (fields ? joined(*fields, ",") : std::string("*"));
}

std::string PageSendShape::described() const {
    if (method == "SOCKET") return "a message over its WebSocket to " + where(*this);
    std::string out = "a " + method + " to " + where(*this);
    if (!fields) return out + " from a script (its fields are not read)";
    return out + " with " + fieldsOf(*this);
}

bool PageSendShape::within(const PageSendShape& shown) const {
    if (method != shown.method || host != shown.host || path != shown.path) return false;
    if (!fields || !shown.fields) return !fields && !shown.fields;
    return std::all_of(fields->begin(), fields->end(), [&](const std::string& name) {
        return std::find(shown.fields->begin(), shown.fields->end(), name) != shown.fields->end();
    });
}

std::optional<std::string> PageSendShape::differs(const PageSendShape& sent, const std::vector<PageSendShape>& shown) {
    if (std::any_of(shown.begin(), shown.end(), [&](const PageSendShape& one) { return sent.within(one); }))
        return std::nullopt;
    if (shown.empty()) return "the card showed no send";
    // The closest: the same address if there is one, else the same method.
    const auto closest = [&] {
        for (const auto& one : shown)
            if (one.method == sent.method && one.host == sent.host && one.path == sent.path) return one;
        for (const auto& one : shown)
            if (one.method == sent.method) return one;
        return shown.front();
    }();
    std::vector<std::string> parts;
    if (closest.method != sent.method) parts.push_back("it is a " + sent.method + ", where the card showed a " + closest.method);
    if (closest.host != sent.host || closest.path != sent.path)
        parts.push_back("it goes to " + where(sent) + ", where the card showed " + where(closest));
    if (!PageSendShape{closest.method, closest.host, closest.path, sent.fields}.within(closest)) {
        if (!sent.fields)
            parts.push_back("it is a script's send, whose fields are not read, where the card showed a form with " +
                            fieldsOf(closest));
        else if (!closest.fields)
            parts.push_back("it is a form with " + fieldsOf(sent) + ", where the card showed a script's send");
        else
            parts.push_back("it has " + fieldsOf(sent) + ", where the card showed " + fieldsOf(closest));
    }
    return joined(parts, "; ");
}

std::string PageSendShape::cardReading(const std::vector<PageSendShape>& shown, bool heldSends) {
    if (shown.empty())
        return "Morvane found no form on this page that posts and no send it held, so this approval is not tied to "
               "one send.";
    std::string out = heldSends ? "What the page tried to send, as Morvane read it: "
                                : "The forms on this page, as Morvane reads them: ";
    for (std::size_t i = 0; i < shown.size(); ++i) out += (i ? "; " : "") + shown[i].described();
    return out + ". Approving lets only this go.";
}

}  // namespace morvane
