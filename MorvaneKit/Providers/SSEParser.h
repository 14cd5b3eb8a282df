#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// One server-sent event: its type ("message" unless the stream named one) and its data lines
// joined with "\n".
struct SSEEvent {
    std::string type;
    std::string data;

    bool operator==(const SSEEvent&) const = default;
};

// A push parser for an event stream. Bytes may be split anywhere (inside a UTF-8 sequence,
// between CR and LF); events come out as soon as their blank line arrives.
class SSEParser {
public:
    void feed(std::string_view bytes, std::vector<SSEEvent>& out);
    // End of stream: an event whose blank line never came is still delivered when its lines
    // ended, since some servers close right after the last data line; a cut-off line is dropped.
    void finish(std::vector<SSEEvent>& out);

private:
    std::string line_;
    std::string type_;
    std::string data_;
    bool hasData_ = false;
    bool skipLF_ = false;      // the last byte was CR, so a following LF ends nothing new
    std::size_t bomSeen_ = 0;  // bytes of a leading byte order mark matched so far
    bool started_ = false;

    void endLine(std::vector<SSEEvent>& out);
    void dispatch(std::vector<SSEEvent>& out);
};

}  // namespace morvane
