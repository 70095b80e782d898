#pragma once
// TouchButton: an on-screen button of the touch controls. It holds the named Controls button while
// a pointer is down on it (several fingers count once), or flips it on each press in toggle mode
// (sprint). Optionally paints its image with the button's Controls colour, darkened while held.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/ui/EventHandlers.h"

class Image;

class TouchButton : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    /// The Controls button it drives ("Fire1", "Jump", "Sprint"...).
    std::string buttonName = "Fire1";
    /// Each press flips the button instead of holding it while touched.
    bool toggleMode = false;
    /// Paints `image` (or the Image on this object) with Controls::GetButtonColor every frame.
    bool showControlColor = true;
    Ref<Image> image;
    /// Multiplied into the colour while the button is pressed.
    Color pressedTint = Color(0.7f, 0.7f, 0.7f, 1.0f);

    /// Whether it presses its Controls button now.
    bool pressed() const { return sent_; }
    /// Switches a toggle-mode button (for code that ends a sprint).
    void SetToggled(bool on);

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Send(bool pressed);
    std::vector<int> pointers_;
    bool toggled_ = false;
    bool sent_ = false;
};
