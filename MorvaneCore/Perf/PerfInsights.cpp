/*
 * Turns a PerfReport into findings for the user and into a plain-text digest. evaluate runs its
 * rules one after another against the report and collects a titled finding for each one that
 * holds. text prints the same figures line by line and ends with the titles of the insights
 * already stored in the report. It does not call evaluate, so a caller that wants those titles has
 * to store evaluate's result in the report first. Both take the report as const, keep no state
 * between calls and share the small formatting helpers.
 */
#include "MorvaneCore/Perf/PerfInsights.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {

// Only exactly 1 is singular, so 0 takes the ending too. The ending is replaceable for words such
// as "pass": 1 gives "pass", 2 with "es" gives "passes".
std::string plural(std::int64_t count, const char* ending = "s") { return count == 1 ? "" : ending; }

// Adds up one counter over all its details. A counter the report lacks gives 0 with present set to
// false, which separates it from one that was recorded with a total of 0.
std::int64_t sum(const PerfReport& r, PerfCounter counter, bool& present) {
    auto it = r.counters.find(counter);
    present = it != r.counters.end();
    std::int64_t total = 0;
    if (present)
        for (const auto& [detail, count] : it->second) total += count;
    return total;
}

// The separator goes before each part except the first, so a single part comes back unchanged and
// an empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

// Each sample stands for five seconds. The integer division drops a started minute: 12 samples
// give 1, 23 samples (115 s) still give 1 and 24 give 2.
std::int64_t idleMinutes(std::int64_t samples) { return samples * 5 / 60; }

}  // namespace

// The unit is chosen on the unrounded value, so 999.6 is still below the limit and prints as "1000
// ms", while 1000 prints as "1.0 s".
std::string PerfInsights::duration(double ms) {
    if (ms >= 1000) return fmt::format("{:.1f} s", ms / 1000);
    return fmt::format("{} ms", static_cast<std::int64_t>(std::round(ms)));
}

// Units are binary although the labels say MB and GB: the shift divides by 1048576 and drops the
// remainder. The GB branch rounds to one decimal, so a value just under 5 GiB prints as "5.0 GB".
std::string PerfInsights::bytes(std::int64_t n) {
    if (static_cast<double>(n) / 1073741824.0 >= 1) return fmt::format("{:.1f} GB", static_cast<double>(n) / 1073741824.0);
    return fmt::format("{} MB", n >> 20);
}

// Each rule stands alone and several can fire for one report. Findings come out in the order of
// the rules below, not sorted by severity, so moving a rule moves its finding in the list and in
// the digest.
std::vector<PerfInsight> PerfInsights::evaluate(const PerfReport& r) {
    using S = PerfInsight::Severity;
    std::vector<PerfInsight> out;
    auto add = [&](const char* id, S severity, std::string title, std::string detail) {
        out.push_back({id, severity, std::move(title), std::move(detail)});
    };
    const auto& m = r.mainThread;

    if (r.session.previous && r.session.previous->abnormal)
        add("previous-abnormal", S::warning, "The last session ended without quitting",
            "Qor " + r.session.previous->qorVersion +
                " crashed, was forced to quit or the computer lost power. Its last minute is in the export.");

    if (m.longFreezes >= 1) {
        // longFreezes counts pauses of a second or more and hangs those of two seconds or more.
        // The part about hangs is added only when there are some, and the full stop is appended
        // last so that the sentence closes either way.
        std::string detail = "The longest lasted " + duration(m.longestFreezeMs);
        if (m.hangs >= 1) detail += "; " + std::to_string(m.hangs) + " went past 2 s";
        add("freezes", S::warning, fmt::format("Qor froze {} time{} for a second or more", m.longFreezes, plural(m.longFreezes)), detail + ".");
    }

    // Sleep is taken out so that a night with the lid closed does not dilute the rate. The floor
    // of 1/12 hour (five minutes) keeps the divisor above zero right after launch.
    double awakeHours = std::max((r.session.uptimeSeconds - r.session.asleepSeconds) / 3600, 1.0 / 12);
    // Both a minimum count and a rate are needed. Five freezes in 12 awake minutes are 25 an hour
    // and stay quiet; five in 6 minutes are 50 an hour and are reported. Under five minutes the
    // floor makes five freezes 60 an hour, so the count alone decides.
    if (m.freezes >= 5 && static_cast<double>(m.freezes) / awakeHours >= frequentStallsPerHour)
        add("stalls", S::info, "Frequent short stalls", fmt::format("{} pauses of a quarter second or more since launch.", m.freezes));

    if (m.outsideFreezes >= 1) {
        std::string detail = "Not counted as freezes: Qor was in a loop of its own on purpose.";
        // The longest pass covers freezes as well. Only when it exceeds the longest freeze must it
        // have happened outside one: with a 1200 ms freeze and a 3000 ms pass the text adds "The
        // longest lasted 3.0 s". When the two are equal the sentence is left out.
        if (m.longestFreezeMs < m.longestPassMs) {
            detail += " The longest lasted " + duration(m.longestPassMs);
            if (m.longestPassMode) detail += " (" + *m.longestPassMode + ")";
            detail += ".";
        }
        add("outside-freezes", S::info,
            fmt::format("{} long pass{} in menus, drags, alerts or start-up", m.outsideFreezes, plural(m.outsideFreezes, "es")), detail);
    }

    // The comparison is strict, so a cost of exactly 0.1 % is within budget. Three decimals are
    // printed because values near the limit would look alike with one.
    if (r.selfCost.cpuPct > selfCostBudgetPct)
        add("profiler-overhead", S::info, fmt::format("Recording costs {:.3f} % of a core", r.selfCost.cpuPct),
            "Over its 0.1 % budget. The numbers still hold; selfCost in perf.json says which part costs it.");

    // At least 12 samples are required, which makes the shortest period this can print 1 min and
    // keeps a brief burst from counting as idle work.
    if (r.idle.samples >= idleMinSamples && r.idle.cpuPct >= idleCpuPct)
        add("idle-cpu", S::info, "Qor kept working while the computer was idle",
            fmt::format("{} % of a core on average over {} min without keyboard or mouse input. A playing video counts too.",
                        static_cast<std::int64_t>(std::round(r.idle.cpuPct)), idleMinutes(r.idle.samples)));

    bool present = false;
    // The initializer runs before the condition, so present is already set when it is tested.
    if (auto n = sum(r, PerfCounter::rendererTerminated, present); present && n >= 1)
        add("renderer-crashes", S::warning, fmt::format("{} page{} stopped (\u201CAw, Snap!\u201D)", n, plural(n)),
            "A page's process crashed, ran out of memory or was ended.");

    // reasons gets one entry per runaway event, repeats included, and supplies the count. sites
    // lists each site once, in order of first appearance. Two events on one site therefore read as
    // 2 tabs with one site name and two details.
    std::vector<std::string> sites, reasons;
    for (const auto& e : r.events) {
        if (e.kind != "runaway") continue;
        reasons.push_back(e.detail);
        if (e.site && std::ranges::find(sites, *e.site) == sites.end()) sites.push_back(*e.site);
    }
    if (!reasons.empty()) {
        auto n = static_cast<std::int64_t>(reasons.size());
        // An event may carry no site. If none of them does, the sentence starts with "A page"
        // instead of a list.
        add("runaway-slept", S::warning, fmt::format("Qor put {} tab{} to sleep that used too much memory", n, plural(n)),
            (sites.empty() ? std::string("A page") : joined(sites, ", ")) + " grew past 8 GB while out of sight (" + joined(reasons, ", ") +
                "). It loads again when you open it. Exporting diagnostics and sending them helps find out why.");
    }

    if (auto n = sum(r, PerfCounter::rendererUnresponsive, present); present && n >= 1)
        add("unresponsive", S::warning, fmt::format("{} page{} stopped responding", n, plural(n)),
            "Chromium asked whether to wait or close the page.");

    if (r.system) {
        auto pressure = r.system->memoryPressure;
        // Normal and unknown pressure both stay silent, so a system level that could not be read
        // raises no finding.
        if (pressure == PerfSystemSample::Pressure::warning || pressure == PerfSystemSample::Pressure::critical)
            add("memory-pressure", S::warning, "The computer is short of memory",
                "The system reports " + std::string(rawValue(pressure)) + " memory pressure; pages may reload and everything slows down.");
        if (r.system->thermalState == "serious" || r.system->thermalState == "critical")
            add("thermal", S::info, "The computer is running hot", "The system slows the processor down until it cools.");
        if (r.system->lowPowerMode) add("low-power", S::info, "Power saver is on", "Video and scrolling may be less smooth.");
    }

    // The storage figure wins and the system sample is only the fallback. With neither, the rule
    // is skipped; a missing figure is not taken for a full disk.
    auto freeDisk = r.storage.freeDiskBytes;
    if (!freeDisk && r.system) freeDisk = r.system->freeDiskBytes;
    if (freeDisk && *freeDisk < lowDiskBytes)
        add("low-disk", S::warning, "The disk is almost full", bytes(*freeDisk) + " free. Chromium's caches and swap need room.");

    // The total covers the process groups of all kinds.
    std::int64_t footprint = 0;
    for (const auto& p : r.processes) footprint += p.footprintBytes;
    if (footprint >= largeFootprintBytes) {
        // Without tab counts slept is 0, which selects the general advice on tab cleanup instead
        // of the number of sleeping tabs.
        std::int64_t slept = r.tabs.latest ? r.tabs.latest->slept : 0;
        add("footprint", S::info, "Qor uses " + bytes(footprint) + " of memory",
            slept >= 1 ? fmt::format("Tab sleeping has {} tab{} asleep.", slept, plural(slept))
                       : std::string("Pages you haven't looked at in a while (4 hours unless you change it) close, and reload when you "
                                     "open them. Settings \u25B8 Tabs \u25B8 Tab Cleanup can close them sooner, or when the computer "
                                     "is short of memory."));
    }
    return out;
}

// Builds the digest as a list of lines and joins them at the end. Sections whose data is absent or
// whose count is zero add no line, so the number of lines varies; the launch, main thread and
// recording lines are present in every digest.
std::string PerfSummary::text(const PerfReport& r) {
    using PerfInsights::bytes;
    using PerfInsights::duration;
    std::vector<std::string> lines;
    const auto& s = r.session;
    const auto& m = r.mainThread;

    // The cast cuts the uptime to whole minutes: 119 s prints as 1 min.
    lines.push_back(fmt::format("Qor {}, Chromium {}, launch {}, up {} min", s.qorVersion, s.chromiumVersion, s.launch,
                                static_cast<std::int64_t>(s.uptimeSeconds / 60)));
    lines.push_back(fmt::format("Main thread: {} freezes \u2265250 ms ({} \u22651 s, {} \u22652 s), longest freeze {}; longest pass {}{}, "
                                "{} outside freezes (menus, drags, alerts, start-up); p99 pass {}",
                                m.freezes, m.longFreezes, m.hangs, duration(m.longestFreezeMs), duration(m.longestPassMs),
                                m.longestPassMode ? " (" + *m.longestPassMode + ")" : std::string(), m.outsideFreezes,
                                duration(m.passes.percentile(0.99))));
    if (m.slowPass) {
        const auto& h = *m.slowPass;
        // Only the first stack entry is shown. With an empty stack the note takes its place, and
        // "no stack" is the last resort.
        std::string top = !h.stack.empty() ? Text::trimmingWhitespace(h.stack.front()) : h.stackNote.value_or("no stack");
        lines.push_back(fmt::format("Slow pass sampled: {} ({}), top: {}", duration(h.shownMs()), h.mode, top));
    }
    if (s.previous)
        lines.push_back(fmt::format("Previous session: {} (Qor {})", s.previous->abnormal ? "ended without quitting" : "quit normally",
                                    s.previous->qorVersion));
    for (const auto& p : r.processes)
        if (p.count >= 1)
            lines.push_back(fmt::format("{} \u00D7{}: {:.1f} % CPU, {}", rawValue(p.kind), p.count, p.cpuPct, bytes(p.footprintBytes)));
    if (r.system) {
        const auto& sys = *r.system;
        lines.push_back(fmt::format("System: {}, memory {}, thermal {}{}", sys.cpuPct ? fmt::format("{:.0f} % CPU", *sys.cpuPct) : "CPU n/a",
                                    rawValue(sys.memoryPressure), sys.thermalState, sys.lowPowerMode ? ", power saver" : ""));
    }
    if (const auto& t = r.tabs.latest)
        lines.push_back(fmt::format("Tabs: {}, {} loaded, {} asleep, {} window{}", t->tabs, t->live, t->slept, t->windows, plural(t->windows)));
    // The initializer list fixes the order of these lines, whatever order the timings have in the
    // report.
    for (auto [label, metric] : {std::pair{"tab switch", PerfMetric::tabSwitch}, std::pair{"page create", PerfMetric::pageCreate},
                                 std::pair{"page load", PerfMetric::pageLoad}}) {
        auto it = r.timings.find(metric);
        // A metric without measurements is skipped, as a median of nothing would be meaningless.
        if (it == r.timings.end() || it->second.count < 1) continue;
        lines.push_back(fmt::format("{}: median {}, p95 {} ({})", label, duration(it->second.percentile(0.5)),
                                    duration(it->second.percentile(0.95)), it->second.count));
    }
    const auto& tabs = r.tabs;
    if (tabs.longTasks >= 1) lines.push_back(fmt::format("Page long tasks: {}, {} in all", tabs.longTasks, duration(tabs.longTaskMs)));
    if (tabs.longFrames >= 1) lines.push_back(fmt::format("Page long frames: {}, longest {}", tabs.longFrames, duration(tabs.longestFrameMs)));
    if (tabs.videoFrames >= 1) lines.push_back(fmt::format("Video: {} of {} frames dropped", tabs.droppedVideoFrames, tabs.videoFrames));
    if (r.idle.samples >= 1) lines.push_back(fmt::format("Idle: {:.1f} % CPU over {} min", r.idle.cpuPct, idleMinutes(r.idle.samples)));
    lines.push_back(fmt::format("Recording: {:.3f} % of a core", r.selfCost.cpuPct));

    // Counters by stored name, which is not the order of the enumeration.
    std::vector<std::pair<std::string_view, const std::map<std::string, std::int64_t>*>> counters;
    // The pairs point at the detail maps inside the report instead of copying them, which holds
    // because the report is not changed while this runs.
    for (const auto& [counter, details] : r.counters)
        if (!details.empty()) counters.emplace_back(rawValue(counter), &details);
    std::ranges::sort(counters, {}, &decltype(counters)::value_type::first);
    for (const auto& [name, details] : counters) {
        std::vector<std::string> pairs;
        // Details come from a std::map and are therefore already in key order, so equal reports
        // give equal text.
        for (const auto& [detail, count] : *details) pairs.push_back(fmt::format("{} \u00D7{}", detail, count));
        lines.push_back(std::string(name) + ": " + joined(pairs, ", "));
    }
    for (const auto& i : r.insights) lines.push_back("\u2022 " + i.title);

    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

}  // namespace morvane
