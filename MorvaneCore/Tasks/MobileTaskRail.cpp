/*
 * Builds the rail beside a task page from plain facts about pages and files. The previews are made
 * first, since whether the finished section appears depends on there being none. Pages arrive
 * oldest first and are walked backwards, so the newest facts about an id win.
 */
#include "MorvaneCore/Tasks/MobileTaskRail.h"

#include <set>

namespace morvane::MobileTaskRail {

std::string_view line(Status status) {
    switch (status) {
    case Status::working: return "Morvane is reading this";
    case Status::waiting: return "Waiting for your answer";
    case Status::loading: return "Loading";
    case Status::read: return "Read";
    case Status::opened: return "Opened";
    }
    return "Opened";
}

std::string_view File::line() const {
    switch (source) {
    case Source::attached: return "From you";
    case Source::downloaded: return "Downloaded";
    case Source::made: return "Made here";
    }
    return "From you";
}

// The ids keep the order of the previews, newest first.
std::vector<UUID> Rail::live() const {
    std::vector<UUID> ids;
    for (const auto& p : pages)
        if (p.look == Look::live) ids.push_back(p.id);
    return ids;
}

std::vector<Preview> previews(const std::vector<Page>& pages, std::optional<UUID> working, bool needsYou, int cap) {
    // These point into `pages`, which must stay unchanged until the previews are built.
    std::vector<const Page*> newest;
    std::set<UUID> met;
    for (auto it = pages.rbegin(); it != pages.rend(); ++it)
        if (met.insert(it->id).second) newest.push_back(&*it);

    auto readable = [](const Page& p) { return !p.isPrivate && p.agentMayRead; };
    std::set<UUID> live;
    // The working page takes its place before the others compete for the cap, however old it is.
    if (working && cap > 0)
        for (const Page* p : newest)
            if (p->id == *working && readable(*p)) live.insert(*working);
    for (const Page* p : newest) {
        // With a cap of 3 and readable pages A to E, oldest first, A working: A is in already, E
        // and D fill the set, and C and B stay still. A negative cap counts as 0.
        if (live.size() >= std::size_t(std::max(cap, 0))) break;
        if (readable(*p)) live.insert(p->id);
    }

    std::vector<Preview> result;
    for (const Page* p : newest) {
        Preview preview;
        preview.id = p->id;
        preview.title = p->title;
        preview.kept = p->kept;
        preview.ring = working && *working == p->id;
        // An unreadable page is plain even when it is the working one; it still gets the ring.
        preview.look = !readable(*p) ? Look::plain : live.contains(p->id) ? Look::live : Look::still;
        // The ring's status goes before loading and visited.
        if (preview.ring) preview.status = needsYou ? Status::waiting : Status::working;
        else preview.status = p->loading ? Status::loading : p->visited ? Status::read : Status::opened;
        result.push_back(std::move(preview));
    }
    return result;
}

Rail rail(const std::vector<Page>& pages, std::optional<UUID> working, bool needsYou, const std::optional<Finished>& finished,
          std::vector<File> files, int cap) {
    Rail r;
    r.pages = previews(pages, working, needsYou, cap);
    // An empty Finished is left out, so the rail holds one only when there is something to list.
    if (r.pages.empty() && finished && !finished->isEmpty()) r.finished = finished;
    r.files = std::move(files);
    return r;
}

std::vector<File> files(const MadeFilesPage& page) {
    std::vector<File> list;
    // Only the attached files are reversed.
    for (auto it = page.attached.rbegin(); it != page.attached.rend(); ++it) list.push_back({it->id, it->name, File::Source::attached});
    for (const auto& f : page.downloaded) list.push_back({f.id, f.name, File::Source::downloaded});
    for (const auto& f : page.made) list.push_back({f.id, f.name, File::Source::made});
    return list;
}

}  // namespace morvane::MobileTaskRail
