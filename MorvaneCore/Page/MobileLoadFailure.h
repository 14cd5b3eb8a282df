#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

// What a tab does when a load fails, which addresses the web engine refuses before it loads
// them, and the small error document shown in place of a failed page.
namespace morvane::MobileLoadFailure {

enum class Answer { nothing, certificateWarning, errorPage };

// The URL-loading error domain and the web engine's own, whose codes the rules read.
inline constexpr std::string_view urlErrorDomain = "URLErrorDomain";
inline constexpr std::string_view webKitErrorDomain = "WebKitErrorDomain";

inline constexpr std::array<int, 5> certificateCodes{-1202, -1201, -1203, -1204, -1200};
inline constexpr std::array<int, 4> takenOverCodes{102, 105, 204, 302};
inline constexpr int cancelledCode = -999;
inline constexpr int unsupportedURLCode = -1002;
inline constexpr int cannotShowURLCode = 101;
inline constexpr int restrictedPortCode = 103;
inline constexpr std::string_view restrictedPortMessage = "Not allowed to use restricted network port";
inline constexpr std::string_view heading = "This page couldn\u2019t load";
// Port 0 and the fetch standard's bad ports.
inline constexpr std::array<int, 83> restrictedPorts{
    0,   1,   7,   9,   11,  13,  15,  17,  19,  20,  21,  22,  23,  25,  37,  42,  43,   53,   69,   77,   79,
    87,  95,  101, 102, 103, 104, 109, 110, 111, 113, 115, 117, 119, 123, 135, 137, 139,  143,  161,  179,  389,
    427, 465, 512, 513, 514, 515, 526, 530, 531, 532, 540, 548, 554, 556, 563, 587, 601,  636,  989,  990,  993,
    995, 1719, 1720, 1723, 2049, 3659, 4045, 4190, 5060, 5061, 6000, 6566, 6665, 6666, 6667, 6668, 6669, 6679, 6697, 10080};

bool isCertificateCode(int code);
Answer answer(std::string_view domain, int code);
// A link for another application that the engine could not show is the external-link rules' to answer.
Answer answer(std::string_view domain, int code, std::optional<std::string_view> address);
// A restricted port written in the address (FTP's own 21 and 22 apart), or an all-zero host.
bool webKitRefuses(std::string_view address);
bool answersBeforeLoading(std::string_view address, bool isMainFrame, bool isBackForward);
bool isRefusedAsBlank(std::string_view requested, std::string_view committed);
// Host and message are escaped as element text (never fit for an attribute); no final line feed.
std::string page(std::string_view host, std::string_view message);

}  // namespace morvane::MobileLoadFailure
