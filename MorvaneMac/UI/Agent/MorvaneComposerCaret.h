#pragma once
#include <cstddef>
#include <functional>
#include <optional>

#include <gdk/gdk.h>

#include "MorvaneCore/Foundation/Observation.h"

namespace morvane {

// The keys the skill-mention popup may take from the composer's text field.
enum class MorvaneComposerKey { up, down, pick, close };
// Up and Down, Return, Tab and keypad Enter (pick), Escape (close); none for any other key.
std::optional<MorvaneComposerKey> morvaneComposerKey(guint keyval);

// The caret shared by the composer and its text field, in UTF-16 offsets of the draft.
class MorvaneComposerCaret : public Observable {
public:
    Observed<std::size_t> location{this, 0};
    // A place the composer asks the caret to move to; the field takes it at its next update.
    std::optional<std::size_t> request;
    // The mention popup's key handler: true when it used the key.
    std::function<bool(MorvaneComposerKey)> keys;
};

}  // namespace morvane
