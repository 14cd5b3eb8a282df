#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace morvane {

// The stored strings of an enumeration whose raw values are fixed texts, in case order.
// Specialise with `static constexpr std::array<std::string_view, N> names{...};`.
template <class E>
struct RawNames;

template <class E>
concept HasRawNames = requires { RawNames<E>::names; };

template <HasRawNames E>
constexpr std::string_view rawValue(E e) {
    return RawNames<E>::names[static_cast<std::size_t>(e)];
}

// Exact, case-sensitive; none for any other text.
template <HasRawNames E>
constexpr std::optional<E> enumFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < RawNames<E>::names.size(); ++i)
        if (RawNames<E>::names[i] == raw) return static_cast<E>(i);
    return std::nullopt;
}

template <HasRawNames E>
constexpr auto allCases() {
    std::array<E, RawNames<E>::names.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<E>(i);
    return out;
}

}  // namespace morvane
