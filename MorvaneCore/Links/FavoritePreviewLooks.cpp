#include "MorvaneCore/Links/FavoritePreviewLooks.h"

namespace morvane {

namespace {
CaptureMenuTones::Ink bytes(int r, int g, int b, double alpha) { return {RGB{r / 255.0, g / 255.0, b / 255.0}, alpha}; }
CaptureMenuTones::Ink channels(double r, double g, double b, double alpha) { return {RGB{r, g, b}, alpha}; }
}  // namespace

FavoritePreviewTones::FavoritePreviewTones(bool dark)
    : fill(dark ? bytes(25, 24, 23, 1) : bytes(250, 249, 242, 1)),
      edge(dark ? bytes(63, 62, 60, 1) : bytes(165, 164, 159, 1)),
      line(dark ? bytes(255, 255, 255, 0.08) : bytes(233, 232, 225, 1)),
      text(dark ? bytes(255, 255, 255, 0.9) : bytes(0, 0, 0, 0.85)),
      secondary(dark ? bytes(255, 255, 255, 0.5) : bytes(0, 0, 0, 0.5)),
      hover(dark ? bytes(255, 255, 255, 0.07) : bytes(0, 0, 0, 0.05)),
      now(dark ? channels(1.0, 0.94, 0.78, 1) : bytes(104, 85, 14, 1)),
      muted(dark ? bytes(255, 255, 255, 0.78) : bytes(0, 0, 0, 0.7)),
      event(dark ? channels(0.22, 0.22, 0.22, 1) : bytes(0, 0, 0, 0.07)),
      eventHover(dark ? channels(0.27, 0.27, 0.27, 1) : bytes(0, 0, 0, 0.11)),
      eventTime(dark ? bytes(255, 255, 255, 0.6) : bytes(0, 0, 0, 0.55)),
      gear(dark ? bytes(255, 255, 255, 0.24) : bytes(228, 228, 228, 1)),
      gearHover(dark ? bytes(255, 255, 255, 0.3) : bytes(218, 218, 218, 1)),
      gearRing(dark ? bytes(255, 255, 255, 0) : bytes(0, 0, 0, 0)),
      plus(dark ? channels(0.14, 0.14, 0.14, 1) : bytes(255, 255, 255, 1)),
      plusHover(dark ? channels(0.2, 0.2, 0.2, 1) : bytes(242, 242, 242, 1)),
      plusRing(dark ? bytes(255, 255, 255, 0.14) : bytes(207, 207, 206, 1)),
      glyph(dark ? bytes(255, 255, 255, 0.9) : bytes(35, 35, 35, 1)),
      buttonShadow(dark ? 0.35 : 0.08) {}

}  // namespace morvane
