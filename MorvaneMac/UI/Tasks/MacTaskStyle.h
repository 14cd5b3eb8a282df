#pragma once
#include <string>

#include "MorvaneCore/Tasks/MobileTaskPage.h"
#include "MorvaneCore/Tasks/MobileTaskSidebar.h"

namespace morvane {

// The style sheet of the task views: task ink (#2A1E33, white when dark, at the same opacity),
// the pill tones, the rail and the sidebar rows. Installed once; follows the appearance.
namespace MacTaskStyle {
void install();
std::string css(bool dark);
// ".pad-task-ink-60" paints at 0.6.
std::string inkClass(int percent);
std::string toneClass(MobileTaskPage::Tone tone);
std::string toneClass(MobileTaskSidebar::Tone tone);
}  // namespace MacTaskStyle

}  // namespace morvane
