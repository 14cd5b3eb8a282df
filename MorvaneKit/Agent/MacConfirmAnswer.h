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

    static MacConfirmAnswer instruct(std::string text) { return {Kind::instruct, std::move(text)}; }
    static MacConfirmAnswer confirm() { return {Kind::confirm, {}}; }
    static MacConfirmAnswer always() { return {Kind::always, {}}; }
    static MacConfirmAnswer cancel() { return {Kind::cancel, {}}; }

    bool operator==(const MacConfirmAnswer&) const = default;
};

}  // namespace morvane
