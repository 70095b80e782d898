#pragma once
// The lucky wheel screen of the menu: the wheel of weighted slices with its handle, the spin button,
// and the daily advert gate over it (chances left, cool-down), opened by "WheelButton".
#include "platform/core/Core.h"
#include "platform/ui/Sprite.h"

class MainMenuV8;
class SpinWheelManager;

namespace content {
/// Adds the wheel screen to the menu (after the crate screen, whose crates it can give); returns the wheel.
SpinWheelManager* BuildWheelLayout(Scene& scene, MainMenuV8& menu);
/// The wheel's picture: `colors.size()` slices laid counter-clockwise from the top, slice i spanning
/// i..i+1 slice angles, so that a wheel turned by -(i + 0.5) slices shows slice i under the handle.
SpritePtr WheelPicture(const std::vector<Color>& colors, int size);
}  // namespace content
