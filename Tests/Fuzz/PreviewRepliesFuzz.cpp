// What the calendar and mail previews read from pages and services: any bytes give events, an
// inbox or a failure, never a crash. Events never end before they start where the reader says
// so, Outlook's come ordered by start, and every address found in free text is a piece of it.
#include <algorithm>
#include <string>

#include "MorvaneCore/Links/CalendarPreview.h"
#include "MorvaneCore/Links/GmailPreview.h"
#include "MorvaneCore/Links/OutlookPreview.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::text(data, size);

    const auto calendar = CalendarPreview::parse(bytes);
    if (auto* events = std::get_if<std::vector<CalendarPreview::Event>>(&calendar))
        for (const auto& e : *events) FUZZ_CHECK(e.end >= e.start);

    const auto outlook = OutlookPreview::parse(bytes, "outlook.office.com");
    if (auto* read = std::get_if<OutlookPreview::Read>(&outlook))
        FUZZ_CHECK(std::is_sorted(read->events.begin(), read->events.end(), [](const auto& a, const auto& b) { return a.start < b.start; }));

    if (auto inbox = GmailPreview::parse(bytes, 5)) FUZZ_CHECK(inbox->mails.size() <= 5);

    for (const auto& link : LinkFinder::links(bytes)) {
        FUZZ_CHECK(!link.empty());
        const std::string_view written = link.starts_with("http://") && bytes.find(link) == std::string_view::npos
                                             ? std::string_view(link).substr(7)
                                             : std::string_view(link);
        FUZZ_CHECK(bytes.find(written) != std::string_view::npos);
    }
    if (auto meeting = CalendarPreview::meetingAddress(bytes)) FUZZ_CHECK(!meeting->empty());
    return 0;
}
