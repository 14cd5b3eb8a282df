// A message's styled body and its text: the body's string is found within its bounds or not at
// all, and the one-time code found in a text is the one that reading the characters around
// each number afresh finds.
#include <array>
#include <string>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Messages/MessagesRecords.h"
#include "MorvaneCore/Messages/MessagesTypedStream.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {

// The keyword search as written plainly, cutting the text at each number.
std::optional<std::string> plainFind(std::string_view text) {
    const auto found = MessagesCode::candidates(text);
    static constexpr std::array<std::string_view, 16> words{
        "code",     "kode",     "otp",   "passcode", "verification", "verifikasi", "pin",      "token",
        "codigo",   "código",   "password", "sandi", "one-time",     "2fa",        "security", "login"};
    for (const auto& candidate : found) {
        const std::string window = Text::lowercased(Text::graphemeSuffix(text.substr(0, candidate.begin), 40) +
                                                    std::string(text.substr(candidate.begin, candidate.end - candidate.begin)) +
                                                    Text::graphemePrefix(text.substr(candidate.end), 20));
        for (std::string_view word : words)
            if (window.find(word) != std::string::npos) return candidate.code;
    }
    const MessagesCode::Candidate* lone = nullptr;
    std::size_t long_ = 0;
    for (const auto& candidate : found)
        if (messagesCodePoints(candidate.code).size() > 5) {
            ++long_;
            lone = &candidate;
        }
    return long_ == 1 ? std::optional(lone->code) : std::nullopt;
}

void checkText(std::string_view text) {
    for (const auto& candidate : MessagesCode::candidates(text)) {
        FUZZ_CHECK(candidate.begin < candidate.end && candidate.end <= text.size());
        const std::size_t digits = messagesCodePoints(candidate.code).size();
        FUZZ_CHECK(digits >= 4 && digits <= 8);
    }
    FUZZ_CHECK(MessagesCode::find(text) == plainFind(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::text(data, size);
    if (auto text = MessagesTypedStream::text(bytes)) {
        FUZZ_CHECK(text->size() <= bytes.size());
        checkText(*text);
    }
    checkText(bytes);
    return 0;
}
