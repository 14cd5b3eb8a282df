#pragma once
#include <chrono>
#include <functional>

#include <glib.h>

namespace morvane::test {

// Iterates the given main context (the default one when null) until `done` holds or the
// time-out passes; returns whether it held. Tests wait this way instead of sleeping. The
// time-out only bounds a failure, so the default is one a loaded machine stays within: a wait
// that holds returns as soon as it does.
bool runUntil(const std::function<bool()>& done,
              std::chrono::milliseconds timeout = std::chrono::seconds(60),
              GMainContext* context = nullptr);

}  // namespace morvane::test
