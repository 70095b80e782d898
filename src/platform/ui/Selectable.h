#pragma once
// Selectable: base of the widgets a pointer works (Button, Toggle, Slider, Dropdown, InputField).
// Tracks hover, press and selection and tints its target graphic with the colour of its state,
// fading over colors.fadeDuration seconds of real time.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"

/// The tint of each state of a selectable.
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor = Color(0.96f, 0.96f, 0.96f, 1.0f);
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1.0f);
    Color selectedColor = Color::white();
    Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);
    /// Multiplies every state colour (values above 1 brighten).
    float colorMultiplier = 1.0f;
    /// Seconds a change of tint takes (real time; 0 is immediate).
    float fadeDuration = 0.1f;
};

class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    /// Whether the widget reacts to pointers and calls.
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    /// The graphic tinted by the transition; a Graphic on the same object when left unset.
    Ref<Graphic> targetGraphic;

    /// Interactable, and every CanvasGroup above allows interaction.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside_ > 0; }
    bool isPointerDown() const { return pointerDown_ > 0; }
    /// Makes this the event system's selected object.
    void Select();
    /// targetGraphic, else the first Graphic on this object.
    Graphic* tintTarget() const;

    void OnPointerEnter(const PointerEventData& eventData) override;
    void OnPointerExit(const PointerEventData& eventData) override;
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;

    void OnEnable() override;
    void OnDisable() override;
    /// Follows the state with the tint.
    void Update() override;

protected:
    /// Whether a press selects the object (widgets that take keyboard input).
    virtual bool SelectsOnPress() const { return false; }
    /// The tint wanted now; applied at once with `instant`.
    void ApplyState(bool instant);

private:
    int pointerInside_ = 0;
    int pointerDown_ = 0;
    bool selected_ = false;
    Color tintFrom_ = Color::white();
    Color tintTo_ = Color::white();
    float fadeElapsed_ = 0.0f;
    bool fading_ = false;
};
