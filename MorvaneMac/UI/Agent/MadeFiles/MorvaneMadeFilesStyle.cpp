#include "MorvaneMac/UI/Agent/MadeFiles/MorvaneMadeFilesStyle.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include "MorvaneKit/Platform/AppResources.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"

namespace morvane::MadeFilesStyle {

void install() { PadAppearance::installSheet("made-files.css"); }

}  // namespace morvane::MadeFilesStyle
