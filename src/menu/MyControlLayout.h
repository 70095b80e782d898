#pragma once
// MyControlLayout: the touch-control layout editor: one UIMover handle per on-screen control,
// dragged and resized by the player and kept as the "User" layout (the first layout is kept as
// "Default"). Handles and controls are placed in canvas units from the canvas's lower-left corner.
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

class MyControlLayout : public Behaviour {
public:
    Ref<Slider> scale;
    /// The handle being edited.
    Ref<Transform> Selected;
    /// The live touch controls (matched to handles by name).
    std::vector<Ref<Transform>> Controls;
    /// The handles' images (filled at start).
    std::vector<Ref<Image>> buttons;
    /// The editor is shown in the menu, where there are no live controls.
    bool inMenu = false;

    void Start() override;
    /// Stores the handles as the "User" layout.
    void Save();
    /// Puts every handle (and control) back where the "Default" layout has it.
    void loadDefault();
    /// Scale slider: the selected handle's size.
    void ChanegScale();
    void OnSelect(Transform* t);
    /// Applies a stored layout: "Default" or "User".
    void load(const std::string& typeD);
    /// Stores the handles as a layout (after moving the live controls to them).
    void SaveButtons(const std::string& typeD);

    /// A handle's or control's position in canvas units from the lower-left corner of its parent.
    static Vector2 ScreenPosition(Transform* t);
    static void SetScreenPosition(Transform* t, Vector2 p);

private:
    std::vector<Transform*> Handles() const;
};
