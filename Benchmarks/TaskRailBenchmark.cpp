#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>

#include "MorvaneCore/Agent/MacAgentRuns.h"
#include "MorvaneCore/Tasks/MacTasks.h"
#include "MorvaneCore/Tasks/MobileTaskRail.h"
#include "MorvaneCore/Tasks/MobileTaskSidebar.h"
#include "MorvaneMac/UI/Tasks/MacTaskRailStills.h"

using namespace morvane;

// The rail's facts for a task that opened 40 pages, rebuilt on every change the page sees.
static void TaskRailOfFortyPages(benchmark::State& state) {
    std::vector<MobileTaskRail::Page> pages;
    for (int i = 0; i < 40; ++i) pages.push_back({UUID::random(), "Page " + std::to_string(i), false, i % 7 != 0, i % 2 == 0, i % 5 == 0, false});
    const auto working = pages[12].id;
    for (auto _ : state) benchmark::DoNotOptimize(MobileTaskRail::rail(pages, working, false, std::nullopt, {}, MobileTaskRail::liveCap));
}
BENCHMARK(TaskRailOfFortyPages);

// The sidebar's task rows of 50 tasks: the split and each row's status line.
static void TasksSectionOfFiftyTasks(benchmark::State& state) {
    std::vector<UUID> list;
    std::set<UUID> tasks;
    for (int i = 0; i < 120; ++i) {
        list.push_back(UUID::random());
        if (i % 2 == 0 && tasks.size() < 50) tasks.insert(list.back());
    }
    MacAgentRuns runs;
    const auto state0 = MobileTasks::State::of(MobileTasks::State::Kind::working);
    for (auto _ : state) {
        auto split = MacTasks::sidebar(list, runs, [&](UUID id) { return tasks.contains(id); });
        for (const auto& row : split.tasks)
            benchmark::DoNotOptimize(MobileTaskSidebar::statusLine(state0, "Opening the booking page", 0, std::nullopt));
        benchmark::DoNotOptimize(split);
    }
}
BENCHMARK(TasksSectionOfFiftyTasks);

// One snapshot of a 1280 by 800 page brought to the still width, on the main thread.
static void StillFromSnapshot(benchmark::State& state) {
    gtk_init();
    Gtk::init_gtkmm_internals();
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 1280, 800);
    gdk_pixbuf_fill(pixbuf, 0xCFE8FFFF);
    GdkTexture* texture = gdk_texture_new_for_pixbuf(pixbuf);
    for (auto _ : state) benchmark::DoNotOptimize(MacTaskRailStills::scaled(texture));
    g_object_unref(texture);
    g_object_unref(pixbuf);
}
BENCHMARK(StillFromSnapshot)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
