#pragma once
#include <chrono>
#include <memory>
#include <optional>

#include "MorvaneKit/Platform/Task.h"
#include "Tests/Support/MainLoopWait.h"

namespace morvane::test {

// Spawns `task` and iterates the default main context until it finishes or `timeout` passes.
// Returns its value, or nothing on time-out (the task is then cancelled and given a moment to
// wind down). The default time-out, like runUntil's, only bounds a failure.
template <class T>
std::optional<T> runTask(Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    auto result = std::make_shared<std::optional<T>>();
    TaskHandle handle = spawn(std::move(task), [result](T value) { result->emplace(std::move(value)); });
    if (!runUntil([&] { return handle.isFinished(); }, timeout)) {
        handle.cancel();
        runUntil([&] { return handle.isFinished(); }, std::chrono::seconds(2));
        return std::nullopt;
    }
    return std::move(*result);
}

// The same for a task without a value: whether it finished in time.
inline bool runTask(Task<void> task, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    TaskHandle handle = spawn(std::move(task));
    if (!runUntil([&] { return handle.isFinished(); }, timeout)) {
        handle.cancel();
        runUntil([&] { return handle.isFinished(); }, std::chrono::seconds(2));
        return false;
    }
    return true;
}

}  // namespace morvane::test
