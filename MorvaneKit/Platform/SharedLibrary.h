#pragma once
#include <dlfcn.h>

#include <initializer_list>
#include <optional>

namespace morvane {

// A library opened while the program runs, for one that only some work needs: the first of its
// names that opens, kept open for the life of the process, its functions looked up by name.
class SharedLibrary {
public:
    explicit SharedLibrary(std::initializer_list<const char*> names) {
        for (const char* name : names)
            if ((handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    }

    // Points `function` at the library's function of that name; one that is missing makes the
    // library unusable.
    template <class F>
    void find(F& function, const char* name) {
        function = handle_ ? reinterpret_cast<F>(dlsym(handle_, name)) : nullptr;
        complete_ = complete_ && function;
    }

    // It opened and every function looked up was there.
    explicit operator bool() const { return handle_ && complete_; }

    // A table of functions `T`, filled by `fill` from the first of `names` that opens, once per
    // table; null when the library or one of its functions is missing.
    template <class T, class Fill>
    static const T* table(std::initializer_list<const char*> names, Fill fill) {
        static const std::optional<T> filled = [&]() -> std::optional<T> {
            SharedLibrary library(names);
            T functions;
            fill(library, functions);
            if (!library) return std::nullopt;
            return functions;
        }();
        return filled ? &*filled : nullptr;
    }

private:
    void* handle_ = nullptr;
    bool complete_ = true;
};

}  // namespace morvane
