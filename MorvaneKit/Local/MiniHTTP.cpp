/*
 * Finds an HTTP request in raw bytes, screens it, hands its JSON to a handler and builds the
 * response. parse reads the head with parseHead, then takes the body by length or through a
 * ChunkedBody; it starts from the first byte on each call, so the caller passes the whole buffer
 * again as it grows. A ChunkedBody kept by the caller instead carries its progress from one feed
 * to the next. refusal needs only the head, and route applies it again before it parses the body
 * or calls the handler.
 */
#include "MorvaneKit/Local/MiniHTTP.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include <glib.h>

namespace morvane {
namespace {

std::string_view trimmedSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// "+12", "-3", "42"; nothing for any other text or a value past 64 bits.
std::optional<std::int64_t> signedDecimal(std::string_view text) {
    bool negative = false;
    // The sign is taken off here because from_chars reads no plus sign, and no minus for an
    // unsigned value. The digit test that follows then rejects a second sign, as in "+-5".
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    constexpr std::uint64_t limit = std::uint64_t(INT64_MAX);
    if (negative) {
        // INT64_MIN is one further from zero than INT64_MAX, so a magnitude of limit + 1 is valid
        // only when negative, and is returned as a constant because its positive form does not
        // fit.
        if (magnitude > limit + 1) return std::nullopt;
        return magnitude == limit + 1 ? INT64_MIN : -std::int64_t(magnitude);
    }
    if (magnitude > limit) return std::nullopt;
    return std::int64_t(magnitude);
}

// A status without a case reads "OK", so a new error status needs its own line here.
std::string_view reason(int status) {
    switch (status) {
    case 202: return "Accepted";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    default: return "OK";
    }
}

std::string lowercased(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// How the body ends, or nothing when that cannot be told: a length that is no number, is
// negative or is past the cap, a coding other than chunked, or both a coding and a length.
std::optional<MiniHTTP::Framing> framingOf(const std::map<std::string, std::string>& headers) {
    const auto coding = headers.find("transfer-encoding");
    const auto length = headers.find("content-length");
    if (coding != headers.end()) {
        if (lowercased(coding->second) != "chunked" || length != headers.end()) return std::nullopt;
        return MiniHTTP::Framing{true, 0};
    }
    // With neither field present the body is empty.
    if (length == headers.end()) return MiniHTTP::Framing{};
    const auto value = signedDecimal(length->second);
    if (!value || *value < 0 || *value > MiniHTTP::maxBodyBytes) return std::nullopt;
    return MiniHTTP::Framing{false, std::size_t(*value)};
}

}  // namespace

std::optional<MiniHTTP::Parsed> MiniHTTP::parseHead(std::string_view bytes) {
    const auto refused = [] {
        Parsed p;
        p.refused = true;
        return std::optional<Parsed>(std::move(p));
    };
    const std::size_t end = bytes.find("\r\n\r\n");
    // A head that never ends would otherwise grow the buffer without bound.
    if (end == std::string_view::npos) return bytes.size() > maxHeadBytes ? refused() : std::nullopt;
    // The bound holds for a complete head too, which may have arrived in one large read.
    if (end > maxHeadBytes) return refused();
    const std::string_view head = bytes.substr(0, end);
    // Also refuses a head with a NUL byte, which this GLib check counts as invalid.
    if (!g_utf8_validate_len(head.data(), head.size(), nullptr)) return refused();

    std::vector<std::string_view> lines;
    for (std::size_t from = 0;;) {
        const std::size_t at = head.find("\r\n", from);
        lines.push_back(head.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) break;
        from = at + 2;
    }
    // Empty words are dropped, so extra spaces between method and target do no harm. Both of these
    // are required; a third word, the HTTP version, is not looked at.
    std::vector<std::string_view> words;
    for (std::string_view rest = lines.front();;) {
        const std::size_t at = rest.find(' ');
        if (auto word = rest.substr(0, at); !word.empty()) words.push_back(word);
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + 1);
    }
    if (words.size() < 2) return refused();

    Parsed parsed;
    parsed.request.method = std::string(words[0]);
    parsed.request.path = std::string(words[1]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Splits at the first colon only, so "Host: localhost:8123" keeps its port in the value. A
        // line without a colon is skipped, and a repeated name keeps its last value.
        const std::size_t colon = lines[i].find(':');
        if (colon == std::string_view::npos) continue;
        parsed.request.headers[lowercased(trimmedSpaces(lines[i].substr(0, colon)))] =
            std::string(trimmedSpaces(lines[i].substr(colon + 1)));
    }
    // Unclear framing is refused here, so framing does not need to report failure for a head that
    // parseHead accepted.
    if (!framingOf(parsed.request.headers)) return refused();
    // The 4 counts the blank line's "\r\n\r\n", so length points at the first byte of the body.
    parsed.length = end + 4;
    return parsed;
}

MiniHTTP::Framing MiniHTTP::framing(const Request& head) { return framingOf(head.headers).value_or(Framing{}); }

std::optional<MiniHTTP::Parsed> MiniHTTP::parse(std::string_view bytes) {
    auto parsed = parseHead(bytes);
    if (!parsed || parsed->refused) return parsed;
    const std::string_view rest = bytes.substr(parsed->length);
    const Framing body = framing(parsed->request);
    if (body.chunked) {
        // A new decoder each time, matching the full buffer: an incomplete body returns nothing
        // and the next call decodes it again from its start.
        ChunkedBody chunks;
        std::size_t used = 0;
        switch (chunks.feed(rest, used)) {
        case ChunkedBody::State::more: return std::nullopt;
        case ChunkedBody::State::refused: parsed->refused = true; return parsed;
        case ChunkedBody::State::done: break;
        }
        parsed->request.body = std::move(chunks.body());
        parsed->length += used;
        return parsed;
    }
    if (rest.size() < body.length) return std::nullopt;
    parsed->request.body = std::string(rest.substr(0, body.length));
    // Head and body together, so what follows in the buffer is the start of the next request.
    parsed->length += body.length;
    return parsed;
}

// Loops through the steps until the input runs out, the body ends or something is refused.
// "4\r\nWiki\r\n0\r\n\r\n" passes through size, data, dataEnd, size and trailer, leaving "Wiki"
// with 14 bytes used. On more, the caller drops the used bytes and offers the rest again with what
// arrives next, since an incomplete line is not consumed. Nothing resets the step, so one decoder
// reads one body.
MiniHTTP::ChunkedBody::State MiniHTTP::ChunkedBody::feed(std::string_view bytes, std::size_t& used) {
    // A chunk line is a size and perhaps extensions; none needs to be long.
    constexpr std::size_t maxLine = 4096;
    used = 0;
    while (true) {
        const std::string_view rest = bytes.substr(used);
        switch (step_) {
        case Step::size: {
            const std::size_t eol = rest.find("\r\n");
            if (eol == std::string_view::npos) return rest.size() > maxLine ? State::refused : State::more;
            if (eol > maxLine) return State::refused;
            std::string_view line = rest.substr(0, eol);
            // Extensions after a semicolon are cut off and the size is hexadecimal: "1A;x=1" means
            // 26 bytes.
            line = trimmedSpaces(line.substr(0, line.find(';')));
            std::uint64_t size = 0;
            auto [stop, error] = std::from_chars(line.data(), line.data() + line.size(), size, 16);
            if (line.empty() || error != std::errc() || stop != line.data() + line.size() || line.front() == '-' ||
                line.front() == '+')
                return State::refused;
            // Compares with the room left instead of adding, which could overflow for a huge size.
            // body_ stays within the cap, so the subtraction cannot wrap.
            if (size > std::uint64_t(maxBodyBytes) - body_.size()) return State::refused;
            used += eol + 2;
            left_ = std::size_t(size);
            step_ = size == 0 ? Step::trailer : Step::data;
            break;
        }
        case Step::data: {
            // A chunk may arrive in pieces: with 6 of 10 bytes here, 6 are appended, left_ becomes
            // 4 and the next feed goes on in this step.
            const std::size_t take = std::min(left_, rest.size());
            body_.append(rest.substr(0, take));
            used += take;
            left_ -= take;
            if (left_ > 0) return State::more;
            step_ = Step::dataEnd;
            break;
        }
        case Step::dataEnd:
            // A lone "\r" may still become the line end, so it waits; any other byte is refused at
            // once.
            if (rest.size() < 2) return rest.empty() || rest.front() == '\r' ? State::more : State::refused;
            if (!rest.starts_with("\r\n")) return State::refused;
            used += 2;
            step_ = Step::size;
            break;
        case Step::trailer: {
            const std::size_t eol = rest.find("\r\n");
            // Trailer lines are dropped, not added to the headers. trailerBytes_ lasts across
            // feeds, so many short lines meet the same bound as one long line.
            if (eol == std::string_view::npos)
                return trailerBytes_ + rest.size() > maxHeadBytes ? State::refused : State::more;
            used += eol + 2;
            if (eol == 0) return State::done;
            trailerBytes_ += eol + 2;
            if (trailerBytes_ > maxHeadBytes) return State::refused;
            break;
        }
        }
    }
}

std::string MiniHTTP::response(int status, std::string_view body, std::optional<std::string_view> contentType) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason(status)) + "\r\n";
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    // Left out for an empty body, which lets route pass the JSON type with every status.
    if (contentType && !body.empty()) out += "Content-Type: " + std::string(*contentType) + "\r\n";
    out += "Cache-Control: no-store\r\n\r\n";
    out += body;
    return out;
}

bool MiniHTTP::sameSecret(std::string_view a, std::string_view b) {
    // Unequal lengths are recorded up front, because padding the shorter text with zeros would
    // make "ab" match "ab" followed by a NUL. The loop runs over the longer text and has no early
    // exit.
    unsigned char differs = a.size() == b.size() ? 0 : 1;
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        differs |= static_cast<unsigned char>(x ^ y);
    }
    return differs == 0;
}

bool MiniHTTP::fromLoopbackPage(const Request& request, std::uint16_t port) {
    const std::string suffix = ":" + std::to_string(port);
    // The whole authority must match, port included: for port 8123, "LOCALHOST:8123" passes, while
    // "localhost" or another port does not.
    const auto ours = [&](std::string_view authority) {
        const std::string lower = lowercased(authority);
        return lower == "127.0.0.1" + suffix || lower == "localhost" + suffix;
    };
    auto host = request.headers.find("host");
    if (host == request.headers.end() || !ours(host->second)) return false;
    auto origin = request.headers.find("origin");
    // Programs other than browsers usually send no Origin, so its absence is accepted, while a
    // missing Host is not.
    if (origin == request.headers.end()) return true;
    std::string_view value = origin->second;
    // An Origin of "null" or one with https stops here.
    if (!value.starts_with("http://")) return false;
    value.remove_prefix(7);
    return ours(value);
}

std::optional<int> MiniHTTP::refusal(const Request& head, std::string_view token, std::uint16_t port) {
    // The order decides which status is seen: a foreign Host gets 403 whatever its token, and a
    // caller without the token gets 401 for any path, so it cannot tell which paths exist.
    if (!fromLoopbackPage(head, port)) return 403;
    auto authorization = head.headers.find("authorization");
    if (authorization == head.headers.end() || !sameSecret(authorization->second, "Bearer " + std::string(token)))
        return 401;
    std::string_view path = head.path;
    while (path.starts_with('?')) path.remove_prefix(1);
    // The query is cut off before comparing, so "/mcp?x=1" matches, but "/mcp/" does not.
    if (path.substr(0, path.find('?')) != "/mcp") return 404;
    if (head.method != "POST") return 405;
    return std::nullopt;
}

// The arguments are taken by value because the coroutine can suspend in the handler after the
// caller's own copies are gone.
Task<std::string> MiniHTTP::route(Request request, std::string token, std::uint16_t port, Handler handle) {
    constexpr std::string_view json = "application/json";
    if (auto status = refusal(request, token, port)) co_return response(*status, "", json);
    auto body = JSONValue::parse(request.body);
    if (!body) co_return response(400, "", json);

    std::optional<JSONValue> reply;
    // Messages of a batch run one after another, each awaited before the next, so replies keep
    // their order. Notifications add none, and a batch that is empty or holds only notifications
    // ends in 202 instead of an empty array.
    if (const auto* batch = body->arrayValue()) {
        JSONValue::Array replies;
        for (const auto& message : *batch) {
            auto next = handle(message);
            auto answered = co_await std::move(next);
            if (answered) replies.push_back(std::move(*answered));
        }
        if (!replies.empty()) reply = JSONValue(std::move(replies));
    } else {
        auto next = handle(std::move(*body));
        reply = co_await std::move(next);
    }
    if (!reply) co_return response(202, "", json);
    co_return response(200, reply->encoded().value_or(""), json);
}

}  // namespace morvane
