#!/usr/bin/env python3
"""The late-callback checker on small trees: what it finds, what it lets pass, and where it says."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-callbacks")


def check(files):
    """The checker's exit code and fault lines over a scratch tree of the given files."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True, timeout=60)
    return done.returncode, [line for line in done.stdout.split("\n") if line]


def sheet(body, destructor="", header=""):
    """A widget's .cpp with one method holding `body`, and its header."""
    return {
        "MorvaneMac/UI/Sheet.h": "#pragma once\nclass Sheet : public Gtk::Box {\n" + header + "};\n",
        "MorvaneMac/UI/Sheet.cpp": '#include "MorvaneMac/UI/Sheet.h"\n\n'
        + (f"Sheet::~Sheet() {{\n{destructor}\n}}\n\n" if destructor else "")
        + "void Sheet::paste() {\n" + body + "\n}\n",
    }


class CheckCallbacksTests(unittest.TestCase):
    def test_raw_captures_in_late_answers_are_found_with_their_line(self):
        # Each body is a callback that may run after the sheet is gone; the line is the call's.
        for what, body in [
            ("a clipboard read", "    clipboard->read_text_async([this, clipboard](const Glib::RefPtr<Gio::AsyncResult>& r) {\n"
                                 "        paste(clipboard->read_text_finish(r));\n    });"),
            ("a dialog's answer", "    dialog->signal_response().connect([this, dialog](int response) { remove(); });"),
            ("a callback on the next line", "    chooser->signal_response().connect(\n        [this](int) { picked(); });"),
            ("a default reference capture", "    Glib::signal_idle().connect_once([&] { showAlert(); });"),
            ("a reference to a member", "    Glib::signal_idle().connect_once([&rows = rows_] { rows.clear(); });"),
            ("a copy of this", "    Glib::signal_timeout().connect([self = this] { return self->tick(); }, 100);"),
            ("an engine script call", "    page->callAsyncJavaScript(script, {}, world, [this](auto answer) { shown(answer); });"),
            ("this as a C call's user data", "    g_file_read_async(file, G_PRIORITY_DEFAULT, nullptr, readDone, this);"),
            ("a spawned coroutine", "    spawn([this]() -> Task<> { co_await sleepFor(1s); tick(); });"),
            ("an idle source kept in a member that nothing disconnects",
             "    later_ = Glib::signal_idle().connect([this] { return false; });"),
        ]:
            with self.subTest(what):
                code, faults = check(sheet(body))
                self.assertEqual(code, 1, faults)
                self.assertEqual(len(faults), 1, faults)
                self.assertTrue(faults[0].startswith("MorvaneMac/UI/Sheet.cpp:4: "), faults[0])

    def test_near_variants_of_a_raw_capture_are_found_at_the_call(self):
        # Each holds the sheet raw as the plain forms do; the line is the asynchronous call's.
        done = ("    auto done = [this, clipboard](const Glib::RefPtr<Gio::AsyncResult>& r) {\n"
                "        paste(clipboard->read_text_finish(r));\n    };\n")
        for what, body, line in [
            ("a lambda kept in a local first", done + "    clipboard->read_text_async(done);", 7),
            ("a lambda kept in a local and moved on", done + "    clipboard->read_text_async(std::move(done));", 7),
            ("a raw copy of this", "    Sheet* sheet = this;\n"
                                   "    clipboard->read_text_async([sheet, clipboard](const Glib::RefPtr<Gio::AsyncResult>& r) { sheet->paste(r); });", 5),
            ("a raw copy of this given a new name", "    auto* self = this;\n"
                                                    "    Glib::signal_idle().connect_once([s = self] { s->show(); });", 5),
            ("this bound to the callback by sigc::bind", "    Glib::signal_idle().connect_once(sigc::bind([](Sheet* s) { s->show(); }, this));", 4),
            ("this bound to a member function by std::bind", "    runOnWorker(std::bind(&Sheet::flush, this));", 4),
            ("this cast as a C call's user data",
             "    g_idle_add(+[](gpointer d) -> gboolean { return G_SOURCE_REMOVE; }, static_cast<gpointer>(this));", 4),
            ("an alive token the body never reads", "    Glib::signal_idle().connect_once([this, alive = alive_] { show(); });", 4),
            ("a weak token the body never reads", "    Glib::signal_idle().connect_once([this, weak = weak_from_this()] { show(); });", 4),
            ("a D-Bus proxy made for a slot",
             "    Gio::DBus::Proxy::create(connection, name, path, iface, [this](const Glib::RefPtr<Gio::AsyncResult>& r) { made(r); });", 4),
            ("a watch on a descriptor", "    Glib::signal_io().connect([this](Glib::IOCondition) { return readMore(); }, fd, Glib::IOCondition::IO_IN);", 4),
            ("a watch on a child process", "    g_child_watch_add(pid, childEnded, this);", 4),
            ("a raw copy of this typed as a GTK base class", "    Gtk::Widget* sheet = this;\n"
                                                             "    clipboard->read_text_async([sheet](const Glib::RefPtr<Gio::AsyncResult>& r) { sheet->queue_draw(); });", 5),
            ("a raw copy of this cast to a GTK base class", "    auto* sheet = static_cast<Gtk::Widget*>(this);\n"
                                                            "    Glib::signal_idle().connect_once([sheet] { sheet->queue_draw(); });", 5),
            ("an alive token the body only names", "    Glib::signal_idle().connect_once([this, alive = alive_] { (void)alive; show(); });", 4),
            ("a raw copy of this made by a C-style cast", "    auto* sheet = (Gtk::Widget*)this;\n"
                                                          "    Glib::signal_idle().connect_once([sheet] { sheet->queue_draw(); });", 5),
            ("this as user data through a C-style cast to gpointer", "    gpointer data = (gpointer)this;\n"
                                                                     "    g_idle_add(+[](gpointer d) -> gboolean { return G_SOURCE_REMOVE; }, data);", 5),
            ("this as user data through a C-style cast to a const pointer",
             "    g_idle_add(+[](gpointer d) -> gboolean { return G_SOURCE_REMOVE; }, (const Sheet *)this);", 4),
            ("a capture made from this by a cast", "    Glib::signal_idle().connect_once([self = (Sheet*)this] { self->show(); });", 4),
            ("a callback a helper lambda makes",
             "    auto make = [this] { return [this](const Glib::RefPtr<Gio::AsyncResult>& r) { paste(r); }; };\n"
             "    clipboard->read_text_async(make(), cancellable_);", 5),
        ]:
            with self.subTest(what):
                code, faults = check(sheet(body))
                self.assertEqual(code, 1, faults)
                self.assertEqual(len(faults), 1, faults)
                self.assertTrue(faults[0].startswith(f"MorvaneMac/UI/Sheet.cpp:{line}: "), faults[0])

    def test_guarded_and_explained_callbacks_pass(self):
        for what, files in [
            ("tracked by the widget", sheet(
                "    clipboard->read_text_async(sigc::track_obj([this](const Glib::RefPtr<Gio::AsyncResult>& r) { paste(r); }, *this), reading_);")),
            ("an alive token", sheet("    Glib::signal_idle().connect_once([this, alive = alive_] { if (*alive) show(); });")),
            ("a weak token", sheet("    page->callAsyncJavaScript(s, {}, w, [weak = weak_from_this()](auto a) { if (auto me = weak.lock()) me->shown(a); });")),
            ("a connection the destructor disconnects", sheet(
                "    later_ = Glib::signal_idle().connect([this] { return false; });", destructor="    later_.disconnect();")),
            ("a connection a function the destructor calls disconnects", {
                **sheet("    later_ = Glib::signal_idle().connect(\n        [this] { return false; });", destructor="    release();"),
                "MorvaneMac/UI/SheetMore.cpp": "",
            }),
            ("connections a list holds and the destructor disconnects", sheet(
                "    timers_.push_back(Glib::signal_timeout().connect([this] { return false; }, 5));",
                destructor="    for (auto& timer : timers_) timer.disconnect();")),
            ("a source id the destructor removes", sheet(
                "    wait_ = g_timeout_add(100, +[](gpointer data) -> gboolean { return G_SOURCE_REMOVE; }, this);",
                destructor="    if (wait_) g_source_remove(std::exchange(wait_, 0));")),
            ("an explained one", sheet(
                "    // callback-safe: the dialog is the sheet's member and goes with it\n"
                "    dialog_->signal_response().connect([this](int) { remove(); });")),
            ("a lambda inside the callback's body", sheet(
                "    dialog->signal_response().connect([panel](int) { std::find_if(a, b, [&](auto& p) { return p == panel; }); });")),
            ("a blocking wait on a local", sheet(
                "    std::optional<int> answer;\n    spawn(run(), [&answer](int a) { answer = a; });\n"
                "    while (!answer) g_main_context_iteration(context, TRUE);")),
            ("a call that keeps its object by value", sheet("    Glib::signal_idle().connect_once([self = shared_from_this()] { self->go(); });")),
            ("a lambda kept in a local that reads its alive token", sheet(
                "    auto done = [this, alive = alive_](const Glib::RefPtr<Gio::AsyncResult>& r) {\n"
                "        if (*alive) paste(r);\n    };\n    clipboard->read_text_async(done);")),
            ("a lambda kept in a local and tracked where it is handed on", sheet(
                "    auto done = [this](const Glib::RefPtr<Gio::AsyncResult>& r) { paste(r); };\n"
                "    clipboard->read_text_async(sigc::track_obj(done, *this));")),
            ("a member slot bound by sigc::bind", sheet(
                "    Glib::signal_idle().connect_once(sigc::bind(sigc::mem_fun(*this, &Sheet::open), id, this));")),
            ("a lambda that holds only values, kept in a local", sheet(
                "    auto done = [path, name](int) { log(path, name); };\n    runOnWorker(done);")),
            ("a helper the callback owns as a C call's user data", sheet(
                "    struct Pending { Sheet* sheet; int shots = 0; };\n    auto* pending = new Pending{this};\n"
                "    g_timeout_add(250, +[](gpointer d) -> gboolean { delete static_cast<Pending*>(d); return G_SOURCE_REMOVE; }, pending);")),
            ("a pointer to another type's object", sheet(
                "    Store* store = store_;\n    runOnWorker([store] { store->flush(); });")),
            ("an alive token read beside a mention that only names it", sheet(
                "    Glib::signal_idle().connect_once([this, alive = alive_] { (void)alive; if (*alive) show(); });")),
            ("a callback a helper lambda makes that reads its alive token", sheet(
                "    auto make = [this] { return [this, alive = alive_](const Glib::RefPtr<Gio::AsyncResult>& r) { if (*alive) paste(r); }; };\n"
                "    clipboard->read_text_async(make(), cancellable_);")),
            ("a callback a helper lambda makes from values", sheet(
                "    auto make = [path] { return [path](const Glib::RefPtr<Gio::AsyncResult>& r) { log(path, r); }; };\n"
                "    clipboard->read_text_async(make(), cancellable_);")),
            ("a GTK pointer to another widget", sheet(
                "    Gtk::Widget* anchor = anchor_;\n    runOnWorker([anchor] { log(anchor); });")),
            ("a mention in a comment or a string", sheet(
                '    // clipboard->read_text_async([this] { });\n    log("signal_idle().connect_once([this] {})");')),
        ]:
            with self.subTest(what):
                if what.startswith("a connection a function"):
                    files["MorvaneMac/UI/Sheet.cpp"] += "void Sheet::release() {\n    later_.disconnect();\n}\n"
                code, faults = check(files)
                self.assertEqual((code, faults), (0, []))

    def test_a_widgets_coroutine_is_found_and_another_types_is_not(self):
        files = {
            "MorvaneMac/UI/Views.h": "class Card : public Gtk::Box {};\nclass TaskCard final : public Card {};\nstruct Store : Base {};\n",
            "MorvaneMac/UI/Views.cpp": "Task<void> TaskCard::refresh(UUID id) {\n    co_await sleepFor(1s);\n}\n\n"
                                       "Task<std::optional<int>> Store::count() {\n    co_return 1;\n}\n\n"
                                       "// callback-safe: the card cancels it as it goes\nTask<void> Card::fade() {\n    co_return;\n}\n",
        }
        code, faults = check(files)
        self.assertEqual(code, 1, faults)
        self.assertEqual(len(faults), 1, faults)
        self.assertTrue(faults[0].startswith("MorvaneMac/UI/Views.cpp:1: TaskCard::refresh"), faults[0])

    def test_another_types_awaiting_coroutine_needs_its_reason(self):
        header = "#pragma once\n{note}class Fetcher {{\npublic:\n    Task<int> fetch();\n    static Task<int> once(Fetcher* f);\n}};\n"
        body = "Task<int> Fetcher::fetch() {{\n    auto got = co_await client_->get();\n    co_return got + count_;\n}}\n\n" \
               "Task<int> Fetcher::once(Fetcher* f) {{\n    co_return co_await f->fetch();\n}}\n\n" \
               "Task<int> Lookups::run() {{\n    co_return co_await ask();\n}}\n{tail}"
        # Found: an object's coroutine that awaits; a static one and a namespace's function are not.
        code, faults = check({"MorvaneKit/Links/Fetcher.h": header.format(note="// Fetches pages.\n"),
                              "MorvaneKit/Links/Fetcher.cpp": body.format(tail="")})
        self.assertEqual(code, 1, faults)
        self.assertEqual(len(faults), 1, faults)
        self.assertTrue(faults[0].startswith("MorvaneKit/Links/Fetcher.cpp:1: Fetcher::fetch"), faults[0])
        for what, note, tail in [
            ("said above the type", "// Fetches pages.\n// callback-safe: its owner awaits each fetch\n", ""),
            ("said above the method", "", ""),
        ]:
            with self.subTest(what):
                cpp = body.format(tail=tail)
                if what == "said above the method":
                    cpp = "// callback-safe: the test holds it\n" + cpp
                code, faults = check({"MorvaneKit/Links/Fetcher.h": header.format(note=note), "MorvaneKit/Links/Fetcher.cpp": cpp})
                self.assertEqual((code, faults), (0, []))

    def test_a_disconnect_outside_the_destructor_is_no_guard(self):
        files = sheet("    later_ = Glib::signal_idle().connect([this] { return false; });\n    later_.disconnect();",
                      destructor="    rows_.clear();")
        code, faults = check(files)
        self.assertEqual(code, 1, faults)

    def test_an_explanation_needs_its_reason(self):
        code, faults = check(sheet("    // callback-safe:\n    dialog_->signal_response().connect([this](int) { remove(); });"))
        self.assertEqual(code, 1, faults)

    def test_only_the_programs_folders_are_read(self):
        body = "    Glib::signal_idle().connect_once([this] { go(); });"
        code, faults = check({"MorvaneKit/Agent/Run.cpp": "void Run::go() {\n" + body + "\n}\n",
                              "Tests/MorvaneMacTests/RunTests.cpp": "void f() {\n" + body + "\n}\n"})
        self.assertEqual(code, 1, faults)
        self.assertEqual([f.split(":")[0] for f in faults], ["MorvaneKit/Agent/Run.cpp"])


if __name__ == "__main__":
    unittest.main()
