#pragma once
// Dropdown: shows the chosen one of a list of options; a click opens the list (over everything on
// its canvas, with a blocker behind it that closes it), picking an item chooses it and closes it.
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

/// One entry of a dropdown: a caption and an optional picture.
struct DropdownOption {
    std::string text;
    SpritePtr image;
};

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    std::vector<DropdownOption> options;
    /// Called with the new index whenever the chosen option changes (not by SetValueWithoutNotify).
    UiEvent<int> onValueChanged;
    /// Shows the chosen option's text / picture.
    Ref<Text> captionText;
    Ref<Image> captionImage;

    /// Height of one item of the open list, in canvas units.
    float itemHeight = 40.0f;
    /// Font size of the items; 0 takes the caption's.
    int itemFontSize = 0;
    Color listColor = Color(0.15f, 0.15f, 0.18f, 0.95f);
    Color itemColor = Color(0.25f, 0.25f, 0.3f, 1.0f);
    Color chosenItemColor = Color(0.35f, 0.45f, 0.7f, 1.0f);
    Color itemTextColor = Color::white();

    /// Index of the chosen option (0 when there are none).
    int value() const { return value_; }
    /// Chooses an option (clamped to the list), updates the caption and calls onValueChanged when
    /// the index changed.
    void SetValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    /// Shows the chosen option in the caption.
    void RefreshShownValue();

    /// Opens the list; items are objects named "Item <i>: <text>" below the list object.
    void Show();
    void Hide();
    bool isExpanded() const { return list_.get() != nullptr; }
    /// The open list's object, or null.
    GameObject* listObject() const { return list_.get(); }

    void OnPointerClick(const PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(int index, bool notify);

    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};
