#include "Tests/Support/MainLoopWait.h"

namespace morvane::test {

bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout, GMainContext* context) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // A wake-up source keeps the loop from blocking past the deadline. It runs below every other
    // source: on a busy machine it is due again at each turn, and at the default priority it would
    // keep GTK's frames (laying out, animating, drawing) from ever running.
    GSource* tick = g_timeout_source_new(10);
    g_source_set_priority(tick, G_PRIORITY_LOW);
    g_source_set_callback(tick, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
    g_source_attach(tick, context);
    bool ok = done();
    while (!ok && std::chrono::steady_clock::now() < deadline) {
        g_main_context_iteration(context, TRUE);
        ok = done();
    }
    g_source_destroy(tick);
    g_source_unref(tick);
    return ok;
}

}  // namespace morvane::test
