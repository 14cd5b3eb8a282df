/*
 * Turns an origin and a bit set of permission kinds into English: the question, message and symbol
 * for a permission sheet, and one-line trace entries about the request. The sheet's two sentences
 * collect phrases in a list, the devices as one phrase and then the wants from the requests()
 * table, and phraseList joins them. The trace entries get their host from traceHost and their
 * permission names from kindNames. Results depend on the arguments alone, so the functions can be
 * called in any order.
 */
#include "MorvaneCore/Page/PermissionPrompt.h"

#include <fmt/format.h>

#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {

// One item stands alone, two give "a and b", three give "a, b and c". The empty case must leave
// first, because front() needs an item.
std::string phraseList(const std::vector<std::string>& items) {
    if (items.empty()) return "";
    std::string out = items.front();
    for (std::size_t i = 1; i < items.size(); ++i) out += (i + 1 == items.size() ? " and " : ", ") + items[i];
    return out;
}

// The order is fixed and bits above 0x4 are ignored, so 0x5 gives camera and location, and 0x8
// gives an empty list that callers read as "no device phrase".
std::vector<std::string> devicesOf(std::uint64_t kinds) {
    std::vector<std::string> devices;
    if (kinds & 0x1) devices.emplace_back("camera");
    if (kinds & 0x2) devices.emplace_back("microphone");
    if (kinds & 0x4) devices.emplace_back("location");
    return devices;
}

// The parts after the devices' own part: each wanted phrase, then the catch-all.
void addWants(std::vector<std::string>& parts, std::uint64_t kinds) {
    // Phrases come out in table order, whatever the bits' numeric order.
    for (const auto& request : PermissionPrompt::requests())
        if (kinds & request.kind) parts.emplace_back(request.wants);
    // The catch-all only makes sense after something named. For 0x18 it follows "show
    // notifications"; for 0x10 alone the list stays empty and the caller writes its general
    // sentence.
    if ((kinds & 0x10) && !parts.empty()) parts.emplace_back("use another browser permission");
}

std::string traceHost(std::string_view origin) {
    const auto scheme = origin.find("://");
    if (scheme == std::string_view::npos) return std::string(origin);
    std::string_view rest = origin.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/:"));
    return rest.empty() ? std::string(origin) : std::string(rest);
}

std::string wantsLine(std::string_view origin, std::uint64_t kinds) {
    return "permission: " + traceHost(origin) + " wants " + PermissionAsk::kindNames(kinds);
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. Row order is the order of the phrases in the sheet. Bits 0x1, 0x2 and 0x4 have no row
// because devicesOf words them, and 0x10 has none because addWants puts it last.
const std::vector<PermissionPrompt::Request>& PermissionPrompt::requests() {
    static const std::vector<Request> table{
        {0x8, "show notifications"},
        {0x20, "see text and images copied to the clipboard"},
        {0x40, "manage windows on all your displays"},
        {0x80, "access other devices on your local network"},
        {0x100, "access other apps and services on this device"},
        {0x200, "use its cookies and site data on this page"},
        {0x400, "let the sites it embeds use their cookies and site data"},
        {0x800, "use the fonts on your computer"},
        {0x1000, "know when you're actively using this device"},
        {0x2000, "control and reprogram your MIDI devices"},
        {0x4000, "download multiple files"},
        {0x8000, "override some keys on your keyboard, like Esc"},
        {0x10000, "lock and use your mouse"},
        {0x20000, "play protected content"},
        {0x40000, "open a kind of link, like email or calendar links"},
        {0x80000, "create a 3D map of your surroundings and track camera position"},
        {0x100000, "use virtual reality devices and data"},
        {0x200000, "track your hands"},
        {0x400000, "use your motion sensors"},
        {0x800000, "store files on this device"},
        {0x1000000, "use your accounts to log in to websites"},
        {0x2000000, "scroll and zoom the contents of your shared tab"},
        {0x4000000, "install web apps"},
        {0x8000000, "edit files on this device"},
        {0x10000000, "sign you in automatically"},
    };
    return table;
}

std::string PermissionPrompt::question(std::string_view origin, std::uint64_t kinds) {
    std::vector<std::string> parts;
    if (auto devices = devicesOf(kinds); !devices.empty()) {
        std::string joined;
        // Devices are joined with commas only, which leaves "and" to phraseList: 0xB gives "access
        // your camera, microphone and show notifications".
        for (const auto& d : devices) joined += (joined.empty() ? "" : ", ") + d;
        parts.push_back("access your " + joined);
    }
    addWants(parts, kinds);
    if (parts.empty()) return "Allow " + host(origin) + " to use a browser permission?";
    return "Allow " + host(origin) + " to " + phraseList(parts) + "?";
}

// Unlike question, this prints the origin as given and joins the devices with phraseList, so 0x7
// reads "use your camera, microphone and location".
std::string PermissionPrompt::message(std::string_view origin, std::uint64_t kinds) {
    std::vector<std::string> parts;
    if (auto devices = devicesOf(kinds); !devices.empty()) parts.push_back("use your " + phraseList(devices));
    addWants(parts, kinds);
    if (parts.empty()) return std::string(origin) + " is asking for a browser permission";
    return std::string(origin) + " wants to " + phraseList(parts);
}

std::string PermissionPrompt::host(std::string_view origin) {
    if (auto url = URL::parse(origin); url && url->host() && !url->host()->empty()) {
        std::string out = *url->encodedHost();
        // A colon in a host means an IPv6 address. The brackets keep its colons apart from the
        // port's: "::1" with port 8080 becomes "[::1]:8080".
        if (out.find(':') != std::string::npos) out = "[" + out + "]";
        if (auto port = url->port()) out += ":" + std::to_string(*port);
        return out;
    }
    if (origin.ends_with('/')) origin.remove_suffix(1);
    return std::string(origin);
}

// The first row that matches wins, so row order is the priority: 0x3 shows the camera, and 0x2020
// shows the piano keys because that row precedes the clipboard's. The names are SF Symbols.
std::string PermissionPrompt::symbol(std::uint64_t kinds) {
    static constexpr std::array<std::pair<std::uint64_t, std::string_view>, 7> symbols{{
        {0x1, "camera.fill"}, {0x2, "mic.fill"}, {0x4, "location.fill"}, {0x8, "bell.fill"},
        {0x2000, "pianokeys"}, {0x20, "doc.on.clipboard.fill"}, {0x80, "network"},
    }};
    for (auto [bit, name] : symbols)
        if (kinds & bit) return std::string(name);
    return "hand.raised.fill";
}

// Only the low four bits get words; the others are printed together as one hexadecimal number. For
// example, 0x29 gives "camera and notifications and permission bits 0x20". Zero gives "a
// permission", which keeps the trace sentence whole.
std::string PermissionAsk::kindNames(std::uint64_t kinds) {
    std::vector<std::string> names = devicesOf(kinds & 0x7);
    if (kinds & 0x8) names.emplace_back("notifications");
    if (kinds & ~std::uint64_t{0xF}) names.push_back(fmt::format("permission bits 0x{:x}", kinds & ~std::uint64_t{0xF}));
    if (names.empty()) return "a permission";
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : " and ") + n;
    return out;
}

// A line reads like "permission: example.com wants camera (tab 3, in front; system camera:
// allowed) → asks". Semicolons part the tab from the system access, and commas part the two
// devices.
std::string PermissionAsk::requestLine(std::string_view origin, std::uint64_t kinds, const std::optional<std::string>& tab,
                                       bool shown, bool waits, std::optional<DeviceAccess> camera,
                                       std::optional<DeviceAccess> microphone) {
    // Without a tab, the value of shown is not printed here.
    std::vector<std::string> details{tab ? "tab " + *tab + ", " + (shown ? "in front" : "behind") : "no tab"};
    std::vector<std::string> access;
    // A device's system access is printed only if this request asks for the device and the state
    // is known, so a microphone state passed with a camera request is left out.
    if ((kinds & 0x1) && camera) access.push_back("camera: " + std::string(rawValue(*camera)));
    if ((kinds & 0x2) && microphone) access.push_back("microphone: " + std::string(rawValue(*microphone)));
    if (!access.empty()) {
        std::string joined;
        for (const auto& a : access) joined += (joined.empty() ? "" : ", ") + a;
        details.push_back("system " + joined);
    }
    std::string joined;
    for (const auto& d : details) joined += (joined.empty() ? "" : "; ") + d;
    // When waits is false, shown does not matter. When it is true, a hidden tab is named as the
    // reason even if another sheet is up as well.
    const char* tail = !waits ? "asks" : shown ? "waits for the sheet before it" : "waits for its tab";
    return wantsLine(origin, kinds) + " (" + joined + ") \u2192 " + tail;
}

std::string PermissionAsk::shownLine(std::string_view origin, std::uint64_t kinds) {
    return wantsLine(origin, kinds) + " \u2192 asks now";
}

std::string PermissionAsk::asideLine(std::string_view origin, std::uint64_t kinds) {
    return wantsLine(origin, kinds) + " \u2192 waits for its tab again";
}

std::string PermissionAsk::outcomeLine(std::string_view origin, std::uint64_t kinds, Outcome outcome) {
    return "permission: " + traceHost(origin) + " " + kindNames(kinds) + ": " + std::string(rawValue(outcome));
}

std::string AudioServiceWake::sleepLine(std::optional<std::int32_t> pid) {
    return std::string(PlatformWords::theComputer) + " sleeps; audio service: " +
           (pid ? "pid " + std::to_string(*pid) : std::string("not running"));
}

// Compares process ids only. The both-absent case comes first, so each later test for one missing
// side can dereference the other: 410 then 410 is "alive", 410 then 655 is "restarted".
std::string AudioServiceWake::line(std::optional<std::int32_t> before, std::optional<std::int32_t> now) {
    const std::string slept = " while " + std::string(PlatformWords::theComputer) + " slept";
    if (!before && !now) return "audio service: not running";
    if (!before) return "audio service: started" + slept + " (pid " + std::to_string(*now) + ")";
    if (!now) return "audio service: ended" + slept + " (pid " + std::to_string(*before) + "); Chromium starts it on the next sound";
    if (*before == *now) return "audio service: alive across the sleep (pid " + std::to_string(*before) + ")";
    return "audio service: restarted" + slept + " (pid " + std::to_string(*before) + " \u2192 " + std::to_string(*now) + ")";
}

}  // namespace morvane
