#pragma once
#include <string>

#include <glib.h>

namespace morvane {

// The failure of a platform call (I/O, HTTP, processes, keychain, waits). `message` is the
// sentence shown to the user; `code` lets callers tell cancellation and time-outs apart.
struct PlatformError {
    enum class Code {
        cancelled,   // the awaiting task was cancelled
        timedOut,
        abandoned,   // whoever was to answer went away without answering
        io,
        http,
        tooLarge,
        process,
        keychain,
        invalidInput,
    };

    Code code = Code::io;
    std::string message;
    // The GIO error behind this one, when there was one (domain 0 otherwise).
    GQuark domain = 0;
    int gioCode = 0;

    bool isCancelled() const { return code == Code::cancelled; }
    bool operator==(const PlatformError&) const = default;

    static PlatformError cancelled();
    static PlatformError abandoned();
    static PlatformError make(Code code, std::string message);
    // Takes a GError (and frees it); G_IO_ERROR_CANCELLED becomes `cancelled`.
    static PlatformError fromGError(GError* error);
};

}  // namespace morvane
