#include "MorvaneKit/Platform/PlatformError.h"

#include <gio/gio.h>

namespace morvane {

PlatformError PlatformError::cancelled() {
    return make(Code::cancelled, "The task was cancelled.");
}

PlatformError PlatformError::abandoned() {
    return make(Code::abandoned, "The operation ended without an answer.");
}

PlatformError PlatformError::make(Code code, std::string message) {
    PlatformError error;
    error.code = code;
    error.message = std::move(message);
    return error;
}

PlatformError PlatformError::fromGError(GError* error) {
    if (!error) return make(Code::io, "The operation failed.");
    PlatformError out;
    out.domain = error->domain;
    out.gioCode = error->code;
    out.message = error->message ? error->message : "The operation failed.";
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        out.code = Code::cancelled;
        out.message = "The task was cancelled.";
    } else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
        out.code = Code::timedOut;
    } else {
        out.code = Code::io;
    }
    g_error_free(error);
    return out;
}

}  // namespace morvane
