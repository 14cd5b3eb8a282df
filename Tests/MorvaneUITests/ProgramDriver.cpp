#include "Tests/MorvaneUITests/ProgramDriver.h"

#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Tests/Support/MainLoopWait.h"

namespace morvane::test {

using namespace std::chrono_literals;

Program::Program(std::vector<std::string> args, const Options& options) {
    std::vector<const char*> argv{MORVANE_PROGRAM};
    for (auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    GError* error = nullptr;
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
    for (const auto& [name, value] : options.environment) g_subprocess_launcher_setenv(launcher, name.c_str(), value.c_str(), TRUE);
    if (options.errors) g_subprocess_launcher_set_stderr_file_path(launcher, options.errors->c_str());
    process_ = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
    g_object_unref(launcher);
    if (error) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
    }
    if (process_)
        g_subprocess_wait_async(process_, nullptr, +[](GObject*, GAsyncResult*, gpointer done) { *static_cast<bool*>(done) = true; },
                                &exited_);
}

void Program::quit() {
    if (process_ && !exited_) {
        g_subprocess_send_signal(process_, SIGTERM);
        if (!runUntil([&] { return exited_; }, 20s)) g_subprocess_force_exit(process_);
        runUntil([&] { return exited_; }, 10s);
    }
    if (process_ && exited_) endedCleanly_ = g_subprocess_get_if_exited(process_) && g_subprocess_get_exit_status(process_) == 0;
    if (process_) g_object_unref(process_);
    process_ = nullptr;
}

unsigned long shownWindow(const Program& program, std::chrono::milliseconds timeout) {
    unsigned long window = 0;
    runUntil(
        [&] {
            if (!program.alive()) return true;
            if (auto ids = xdotoolText({"search", "--all", "--onlyvisible", "--pid", program.pid(), "--name", "Morvane$"})) std::istringstream(*ids) >> window;
            return window != 0;
        },
        timeout);
    return window;
}

KeysSent sendKeysTo(const Program& program, unsigned long window, const std::vector<std::string>& keys) {
    if (!window || !program.alive()) {
        ADD_FAILURE() << "the program shows no window to send keys to";
        return KeysSent::failed;
    }
    return sendKeysToWindow(window, keys);
}

bool sendKeys(const Program& program, std::vector<std::string> keys) {
    const auto sent = sendKeysTo(program, shownWindow(program), keys);
    if (sent == KeysSent::focusLeft) {
        DisplayFocus focus;
        ADD_FAILURE() << "the display's focus left the program's window while keys were sent; " << focus.describe() << " holds it";
    }
    return sent == KeysSent::whole;
}

bool pressKeys(const Program& program, const std::vector<std::string>& keys) { return sendKeysTo(program, shownWindow(program), keys) != KeysSent::failed; }

bool click(const Program& program, double x, double y) {
    return xdotool({"search", "--all", "--sync", "--onlyvisible", "--pid", program.pid(), "--name", "Morvane$", "windowfocus", "--sync", "mousemove",
                    "--window", "%1", std::to_string(int(x)), std::to_string(int(y)), "click", "1"});
}

std::optional<Json> readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    try {
        return Json::parse(in);
    } catch (...) {
        return std::nullopt;
    }
}

ScratchFolder::ScratchFolder(const std::string& name, std::function<void()> atEnd)
    : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))), atEnd_(std::move(atEnd)) {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    if (atEnd_) atEnd_();
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

bool focusCommandBar(const Program& program, const std::filesystem::path& layout) {
    auto focused = [&] {
        if (auto report = readJson(layout))
            for (const auto& entry : *report)
                if (entry["name"] == "mac-command-field" && entry.contains("focused")) return true;
        return false;
    };
    // Ctrl+L again while frames drawn after it show the field without the focus: a key sent
    // while the page is still settling in may go nowhere, and opening the bar once more only
    // focuses its field again.
    LayoutReport report{layout};
    return pressUntil(report, [&] { return pressKeys(program, {"key", "--clearmodifiers", "ctrl+l"}); }, focused, std::chrono::seconds(60));
}

bool askInCommandBar(const Program& program, const std::filesystem::path& layout, const std::string& text) {
    // Typing starts once the bar's field holds the focus.
    LayoutReport report{layout};
    return focusCommandBar(program, layout) && typeInto(program, report, "mac-command-field", text) &&
           sendKeys(program, {"key", "--clearmodifiers", "ctrl+Return"});
}

bool framesDrawn(LayoutReport& layout, int reports, std::chrono::milliseconds timeout, const std::function<bool()>& sooner) {
    std::error_code error;
    auto seen = std::filesystem::last_write_time(layout.file, error);
    int written = 0;
    return runUntil(
        [&] {
            if (sooner && sooner()) return true;
            if (const auto now = std::filesystem::last_write_time(layout.file, error); !error && now != seen) {
                seen = now;
                ++written;
            }
            return written >= reports;
        },
        timeout);
}

bool typeInto(const Program& program, LayoutReport& layout, const std::string& field, const std::string& text,
              std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const unsigned long window = shownWindow(program);
    const std::string before = layout.text(field);
    std::string rest = text;
    for (;;) {
        const auto sent = sendKeysTo(program, window, {"type", "--delay", "15", rest});
        if (sent == KeysSent::failed) return false;
        if (sent == KeysSent::whole) {
            const auto left = std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration(20s));
            if (runUntil([&] { return layout.text(field) == text; }, std::chrono::duration_cast<std::chrono::milliseconds>(left))) return true;
            ADD_FAILURE() << "every key reached the window, yet " << field << " holds \"" << layout.text(field) << "\", not \"" << text << "\"";
            return false;
        }
        // The keys the window took come before the next frames it draws; what they show is all that arrived.
        if (!framesDrawn(layout)) {
            ADD_FAILURE() << "the program drew no frames after the keys";
            return false;
        }
        const std::string now = layout.text(field);
        if (now == text) return true;
        if (now == before) rest = text;
        else if (text.starts_with(now)) rest = text.substr(now.size());
        else {
            ADD_FAILURE() << "the display's focus left the window while \"" << text << "\" was typed, and " << field << " holds \"" << now << "\"";
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the display's focus kept leaving the window while \"" << text << "\" was typed";
            return false;
        }
    }
}

bool keysUntil(const Program& program, LayoutReport& layout, const std::vector<std::string>& keys, const std::function<bool()>& answered,
               std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const unsigned long window = shownWindow(program);
    while (!answered()) {
        const auto sent = sendKeysTo(program, window, keys);
        if (sent == KeysSent::failed) return false;
        if (sent == KeysSent::whole) {
            const auto left = std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration(20s));
            return runUntil(answered, std::chrono::duration_cast<std::chrono::milliseconds>(left));
        }
        // Pressed again only once frames drawn after the keys show them unanswered.
        if (!framesDrawn(layout) || std::chrono::steady_clock::now() > deadline) return answered();
    }
    return true;
}

void LayoutReport::read() {
    if (auto report = readJson(file)) last = *report;
}

const Json* LayoutReport::find(const std::string& name, const std::string& textStart) {
    read();
    for (const auto& entry : last)
        if (entry["name"] == name && (textStart.empty() || (entry.contains("text") && entry["text"].get<std::string>().starts_with(textStart))))
            return &entry;
    return nullptr;
}

std::vector<Json> LayoutReport::all(const std::string& name) {
    read();
    std::vector<Json> out;
    for (const auto& entry : last)
        if (entry["name"] == name) out.push_back(entry);
    return out;
}

std::vector<std::string> LayoutReport::texts(const std::string& name) {
    std::vector<std::string> out;
    for (const auto& entry : all(name))
        if (entry.contains("text")) out.push_back(entry["text"].get<std::string>());
    return out;
}

std::optional<Json> LayoutReport::settled(const std::string& name, std::size_t nth, const std::string& textStart,
                                          std::chrono::milliseconds timeout) {
    auto pick = [&]() -> std::optional<Json> {
        std::size_t seen = 0;
        for (const auto& entry : all(name))
            if (textStart.empty() || (entry.contains("text") && entry["text"].get<std::string>().starts_with(textStart)))
                if (seen++ == nth) return std::optional<Json>(std::in_place, entry);
        return std::nullopt;
    };
    std::optional<Json> at;
    runUntil(
        [&] {
            std::error_code error;
            const auto written = std::filesystem::last_write_time(file, error);
            const auto before = pick();
            // The program writes its report a few times a second: the next one is the second look.
            if (!before || !runUntil([&] { return std::filesystem::last_write_time(file, error) != written; }, 5s)) return false;
            const auto after = pick();
            if (!after || *after != *before) return false;
            // A widget shown since the window's last layout has no size yet, and the report is
            // written on a timer that may run twice before a busy program lays out again.
            if (!((*after)["width"].get<double>() > 0 && (*after)["height"].get<double>() > 0)) return false;
            at = after;
            return true;
        },
        timeout);
    return at;
}

std::string LayoutReport::text(const std::string& name) {
    auto* entry = find(name);
    return entry && entry->contains("text") ? (*entry)["text"].get<std::string>() : std::string("<none>");
}

std::string LayoutReport::tooltip(const std::string& name) {
    auto* entry = find(name);
    return entry && entry->contains("tooltip") ? (*entry)["tooltip"].get<std::string>() : std::string("<none>");
}

bool LayoutReport::checked(const std::string& name) {
    auto* entry = find(name);
    return entry && entry->value("checked", false);
}

bool LayoutReport::focused(const std::string& name) {
    for (const auto& entry : all(name))
        if (entry.contains("focused")) return true;
    return false;
}

std::size_t LayoutReport::count(const std::string& name) { return all(name).size(); }

void keepPicture(const LayoutReport& layout, const std::filesystem::path& scratch, const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path shot = scratch / name;
    std::ofstream(layout.file.string() + ".shot") << shot.string() << "\n";
    if (!runUntil([&] { return fs::exists(shot); }, 20s)) {
        ADD_FAILURE() << "no picture " << name;
        return;
    }
    fs::create_directories(MORVANE_ARTIFACTS_DIR);
    fs::copy_file(shot, fs::path(MORVANE_ARTIFACTS_DIR) / name, fs::copy_options::overwrite_existing);
}

bool clickMiddle(const Program& program, const Json& entry) {
    return click(program, entry["x"].get<double>() + entry["width"].get<double>() / 2, entry["y"].get<double>() + entry["height"].get<double>() / 2);
}

bool clickOn(const Program& program, LayoutReport& layout, const std::string& name, const std::string& textStart) {
    if (!layout.find(name, textStart)) return false;
    const auto settled = layout.settled(name, 0, textStart);
    return settled && clickMiddle(program, *settled);
}

bool pressUntil(LayoutReport& layout, const std::function<bool()>& press, const std::function<bool()>& answered,
                std::chrono::milliseconds timeout) {
    return runUntil(
        [&] {
            if (answered()) return true;
            if (!press()) return false;
            // The input's events come before the next frame the program draws, and a report is
            // written after each frame: a few reports on, an answered input shows, and one still
            // unanswered was lost.
            return framesDrawn(layout, 4, 20s, answered) && answered();
        },
        timeout);
}

bool clickUntil(const Program& program, LayoutReport& layout, const std::string& name, const std::function<bool()>& answered,
                std::size_t nth, std::chrono::milliseconds timeout) {
    return pressUntil(
        layout,
        [&] {
            const auto settled = layout.settled(name, nth, {}, 5s);
            return settled && clickMiddle(program, *settled);
        },
        answered, timeout);
}

SavedTabs savedTabs(const std::filesystem::path& data) {
    SavedTabs out;
    auto tabs = readJson(data / "tabs.json");
    if (!tabs || !tabs->is_object()) return out;
    const std::string selectedId = tabs->value("selected", "");
    for (const auto& t : (*tabs)["tabs"]) {
        out.urls.push_back(t.value("url", ""));
        if (t.value("id", "") == selectedId) out.selected = t.value("url", "");
    }
    return out;
}

bool focusComposer(const Program& program, LayoutReport& layout) {
    auto focused = [&] {
        const Json* field = layout.find("morvane-composer");
        return field && field->contains("focused");
    };
    return clickUntil(program, layout, "morvane-composer", focused, 0, std::chrono::seconds(30));
}

std::string streamEvent(const std::string& type, const Json& data) { return "event: " + type + "\ndata: " + data.dump() + "\n\n"; }

}  // namespace morvane::test
