#pragma once
// ItemUiSample: the tile shown for a store item, crate or reward: icon, price, frames, and the
// flash of its click frame.
#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class ItemUiSample : public Behaviour {
public:
    /// Price, state word or count.
    Ref<Text> priceText;
    Ref<Image> icomn;
    /// Icon shown while the item is rank-locked.
    SpritePtr LockSprite;
    /// Marks the selected or equipped item.
    Ref<GameObject> SFrame;
    /// Flashed after a click.
    Ref<Image> ClickFrame;
    Ref<Image> priceIcon;
    Ref<Button> button;
    /// A flash is in progress.
    bool running = false;
    /// The flash frame's colour while fading.
    Color cc;

    /// Shows the lock picture in place of the icon.
    void SetLock();
    /// Flashes the click frame (ignored while a flash runs or without a frame).
    void FadeOut();

private:
    Routine Fade();
};
