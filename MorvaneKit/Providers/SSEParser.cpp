#include "MorvaneKit/Providers/SSEParser.h"

#include <cstring>

namespace morvane {

namespace {
constexpr std::string_view bom = "\xEF\xBB\xBF";
}

void SSEParser::feed(std::string_view bytes, std::vector<SSEEvent>& out) {
    std::size_t i = 0;
    // A byte order mark may open the stream, and may itself arrive in pieces.
    while (!started_ && i < bytes.size()) {
        if (bytes[i] == bom[bomSeen_]) {
            ++bomSeen_;
            ++i;
            if (bomSeen_ == bom.size()) started_ = true;
        } else {
            started_ = true;
            line_.append(bom.substr(0, bomSeen_));
        }
    }
    while (i < bytes.size()) {
        if (skipLF_) {
            skipLF_ = false;
            if (bytes[i] == '\n') {
                ++i;
                continue;
            }
        }
        const char* start = bytes.data() + i;
        std::size_t rest = bytes.size() - i;
        const char* lf = static_cast<const char*>(std::memchr(start, '\n', rest));
        const char* cr = static_cast<const char*>(std::memchr(start, '\r', lf ? static_cast<std::size_t>(lf - start) : rest));
        const char* end = cr ? cr : lf;
        if (!end) {
            line_.append(start, rest);
            return;
        }
        line_.append(start, static_cast<std::size_t>(end - start));
        i += static_cast<std::size_t>(end - start) + 1;
        if (*end == '\r') skipLF_ = true;
        endLine(out);
    }
}

void SSEParser::finish(std::vector<SSEEvent>& out) {
    if (!started_ && bomSeen_ > 0) line_.append(bom.substr(0, bomSeen_));
    // A line the stream never ended was cut off in transit; it is dropped, while an event
    // whose lines all ended is delivered without its blank line.
    line_.clear();
    dispatch(out);
    type_.clear();
    started_ = false;
    bomSeen_ = 0;
    skipLF_ = false;
}

void SSEParser::endLine(std::vector<SSEEvent>& out) {
    std::string_view line = line_;
    if (line.empty()) {
        dispatch(out);
    } else if (line.front() != ':') {
        auto colon = line.find(':');
        std::string_view field = line.substr(0, colon);
        std::string_view value;
        if (colon != std::string_view::npos) {
            value = line.substr(colon + 1);
            if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        }
        if (field == "data") {
            if (hasData_) data_.push_back('\n');
            data_.append(value);
            hasData_ = true;
        } else if (field == "event") {
            type_.assign(value);
        }
        // "id" and "retry" mean nothing for a single streamed reply.
    }
    line_.clear();
}

void SSEParser::dispatch(std::vector<SSEEvent>& out) {
    if (hasData_) out.push_back(SSEEvent{type_.empty() ? std::string("message") : std::move(type_), std::move(data_)});
    type_.clear();
    data_.clear();
    hasData_ = false;
}

}  // namespace morvane
