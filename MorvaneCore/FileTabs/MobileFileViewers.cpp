/*
 * Decides which viewers to try for a file and in what order. The first comes from the shared rule
 * in madeFileViewer, and the fallback is then applied again and again until it has no successor.
 */
#include "MorvaneCore/FileTabs/MobileFileViewers.h"

namespace morvane::FileViewers {

const std::set<AttachmentFormat>& quickLookFormats() {
    using F = AttachmentFormat;
    static const std::set<AttachmentFormat> formats{F::docx, F::xlsx, F::pptx, F::legacyOffice, F::iWork, F::rtf};
    return formats;
}

const std::set<std::string>& scriptExtensions() {
    static const std::set<std::string> extensions{"js", "mjs", "cjs"};
    return extensions;
}

// The made-files store records the same rule when it lists a file.
MadeFileViewer viewer(AttachmentFormat format, std::string_view name) { return madeFileViewer(format, name); }

// A PDF goes to quickLook and then to none; every other viewer goes straight to none. Since none
// has no successor, the loop in order ends, after three entries at most.
std::optional<MadeFileViewer> fallback(MadeFileViewer after) {
    if (after == MadeFileViewer::none) return std::nullopt;
    return after == MadeFileViewer::pdf ? MadeFileViewer::quickLook : MadeFileViewer::none;
}

std::vector<MadeFileViewer> order(AttachmentFormat format, std::string_view name) {
    std::vector<MadeFileViewer> chain{viewer(format, name)};
    while (auto next = fallback(chain.back())) chain.push_back(*next);
    return chain;
}

}  // namespace morvane::FileViewers
