#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace morvane {

// The user's answer to a confirmation card.
struct MacConfirmAnswer {
    enum class Kind {
        instruct,  // don't act; do what `text` says instead
        confirm,
        always,
        cancel,
    };
    Kind kind = Kind::cancel;
    std::string text;  // instruct only
    std::optional<std::size_t> choice;  // which of the card's choices the user picked

    static MacConfirmAnswer instruct(std::string text) { return {Kind::instruct, std::move(text), std::nullopt}; }
    static MacConfirmAnswer confirm() { return {Kind::confirm, {}, std::nullopt}; }
    static MacConfirmAnswer always() { return {Kind::always, {}, std::nullopt}; }
    static MacConfirmAnswer cancel() { return {Kind::cancel, {}, std::nullopt}; }

    bool operator==(const MacConfirmAnswer&) const = default;
};

}  // namespace morvane
