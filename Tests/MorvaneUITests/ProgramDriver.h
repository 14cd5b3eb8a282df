#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gio/gio.h>

#include "MorvaneCore/Foundation/Json.h"
#include "Tests/Support/WindowManager.h"

namespace morvane::test {

// The real program, started with launch switches and ended politely (SIGTERM, then by force).
class Program {
public:
    struct Options {
        std::vector<std::pair<std::string, std::string>> environment;
        std::optional<std::filesystem::path> errors;  // where the program's standard error goes
    };
    explicit Program(std::vector<std::string> args, const Options& options = {});
    ~Program() { quit(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    void quit();
    bool alive() const { return process_ && !exited_; }
    // After quit(): whether the program ended on its own with status 0 (no signal, no abort).
    bool endedCleanly() const { return endedCleanly_; }
    std::string pid() const { return process_ ? g_subprocess_get_identifier(process_) : ""; }

private:
    GSubprocess* process_ = nullptr;
    bool exited_ = false;
    bool endedCleanly_ = false;
};

// The program's shown window (its title ends in "Morvane"), or 0 when it shows none by `timeout`.
unsigned long shownWindow(const Program& program, std::chrono::milliseconds timeout = std::chrono::seconds(30));
// Sends the keys to the program's window as sendKeysToWindow does; a program that has ended or
// shows no window fails. No window manager runs here: any program that shows a window may take
// the focus, and the layout report's "focused" tells only which widget the window gives keys to.
KeysSent sendKeysTo(const Program& program, unsigned long window, const std::vector<std::string>& keys);
// Sends the keys to the program's shown window; true when all of them reached it.
bool sendKeys(const Program& program, std::vector<std::string> keys);
// Sends the keys to the program's shown window for pressUntil: true when they went, though the
// focus may have left the window meanwhile (the frames drawn after them tell whether they came).
bool pressKeys(const Program& program, const std::vector<std::string>& keys);
// Clicks at a point of the program's window, in the window's own coordinates.
bool click(const Program& program, double x, double y);

std::optional<Json> readJson(const std::filesystem::path& file);

struct LayoutReport;
// Asks the agent in the command bar for the shown tab (Ctrl+L, the text once the bar's field has
// the focus, Ctrl+Return); `report` is the program's -MorvaneLayoutReport, which tells when the
// field is focused (the report beside a -MorvaneScreenshot picture stops ten seconds after the
// load, which a busy machine can outlast). True when every step went through.
bool askInCommandBar(const Program& program, const std::filesystem::path& report, const std::string& text);
// Presses Ctrl+L until the command bar's field reports the keyboard focus; false when it never does.
bool focusCommandBar(const Program& program, const std::filesystem::path& report);
// Types the text into the field of that name, which holds the keyboard focus and is empty or has
// its text selected, and waits until the layout report shows the text there. When the display's focus left the window while the keys went,
// the frames drawn after them show what arrived: the rest is typed again (what the field held
// before, or a start of the text; anything else fails, never doubling a key).
bool typeInto(const Program& program, LayoutReport& layout, const std::string& field, const std::string& text,
              std::chrono::milliseconds timeout = std::chrono::seconds(40));

// The layout report the program writes beside its -MorvaneScreenshot picture: one entry per named
// widget (its name, box, text and flags). Every question reads the file afresh.
struct LayoutReport {
    std::filesystem::path file;
    Json last = Json::array();
    void read();
    // The first entry of the name; with `textStart`, the first whose text starts with it.
    const Json* find(const std::string& name, const std::string& textStart = {});
    std::vector<Json> all(const std::string& name);
    std::vector<std::string> texts(const std::string& name);
    // The nth entry of the name (among those whose text starts with `textStart`) once two
    // reports in a row give it alike: a control that just came may still move, as a popover does
    // when it is sized again for its laid-out text. Nothing when it is not there by `timeout`.
    std::optional<Json> settled(const std::string& name, std::size_t nth = 0, const std::string& textStart = {},
                                std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The first entry's text, or "<none>".
    std::string text(const std::string& name);
    std::string tooltip(const std::string& name);
    bool checked(const std::string& name);
    bool focused(const std::string& name);
    std::size_t count(const std::string& name);
};

// Asks the program for a picture of its window (the report's ".shot" request), waits for it and
// keeps a copy among the test artifacts.
void keepPicture(const LayoutReport& layout, const std::filesystem::path& scratch, const std::string& name);
// The tab list the program last saved in its data folder: the addresses in order and the
// selected one's.
struct SavedTabs {
    std::vector<std::string> urls;
    std::string selected;
};
SavedTabs savedTabs(const std::filesystem::path& data);
// Clicks the composer until it reports the keyboard focus; false when it never does.
bool focusComposer(const Program& program, LayoutReport& layout);
// Clicks the middle of the entry `find` gives once it has settled; false when there is none.
bool clickOn(const Program& program, LayoutReport& layout, const std::string& name, const std::string& textStart = {});
// Clicks the middle of a layout report's entry.
bool clickMiddle(const Program& program, const Json& entry);
// Clicks the middle of the nth entry of the name once it has settled, and again while
// `answered` does not hold once the program has drawn a few frames after the click: only for a
// click that is harmless to make twice (a tab chosen again, a field focused again) or that left
// nothing behind when it went unanswered. The program may build or move the control between the
// press and the release, and the click then reaches no control. False when it never holds.
bool clickUntil(const Program& program, LayoutReport& layout, const std::string& name, const std::function<bool()>& answered,
                std::size_t nth = 0, std::chrono::milliseconds timeout = std::chrono::seconds(40));
// Makes the input `press` sends, and again while `answered` does not hold once the program has
// drawn a few frames after it (the input was lost): only for an input that is harmless to make
// twice or whose answer shows in the frame that takes it. False when it never holds.
bool pressUntil(LayoutReport& layout, const std::function<bool()>& press, const std::function<bool()>& answered,
                std::chrono::milliseconds timeout = std::chrono::seconds(40));
// Presses the keys once the window holds the display's focus and waits for `answered`; presses
// again only when the focus left the window while they went and frames drawn after them still
// show no answer (they were lost). False when it never holds.
bool keysUntil(const Program& program, LayoutReport& layout, const std::vector<std::string>& keys, const std::function<bool()>& answered,
               std::chrono::milliseconds timeout = std::chrono::seconds(40));
// Waits until the program has written `reports` more layout reports (each after a frame it drew),
// or until `sooner` holds; false when neither has by the time-out.
bool framesDrawn(LayoutReport& layout, int reports = 4, std::chrono::milliseconds timeout = std::chrono::seconds(20),
                 const std::function<bool()>& sooner = {});
// One server-sent event of a streamed model reply.
std::string streamEvent(const std::string& type, const Json& data);

// A fresh folder for one test's data under the temporary folder, named for the test and this
// process; removed at the end, after `atEnd` (clean-up kept outside it, such as a stored key).
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name, std::function<void()> atEnd = {});
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::function<void()> atEnd_;
};

}  // namespace morvane::test
