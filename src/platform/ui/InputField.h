#pragma once
// InputField: a line of editable text. A press selects it and starts editing (on touch also the
// on-screen keyboard); typed characters come from SDL text input through the event system or from
// AppendText, are checked against the content type and the character limit, and show in the text
// component with a blinking caret. Return (or losing the selection) ends editing.
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

class InputField : public Selectable, public IPointerClickHandler, public ITextInputHandler {
public:
    /// Standard takes any character but line breaks; IntegerNumber digits with a leading '-';
    /// DecimalNumber adds one '.'; Alphanumeric ASCII letters and digits; Name letters, single
    /// spaces and apostrophes, with every word capitalised.
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name };

    ContentType contentType = ContentType::Standard;
    /// Most characters (code points) the text may hold; 0 for no limit.
    int characterLimit = 0;
    /// Shows the text being edited.
    Ref<Text> textComponent;
    /// Shown while the text is empty.
    Ref<Graphic> placeholder;
    /// Caret blinks per second.
    float caretBlinkRate = 0.85f;
    /// Called with the text after each change (not by SetTextWithoutNotify).
    UiEvent<const std::string&> onValueChanged;
    /// Called with the text when editing ends.
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    /// Replaces the text: characters the content type refuses are dropped, the rest cut to the
    /// limit; onValueChanged runs when the result differs.
    void SetText(std::string_view text) { Set(text, true); }
    void SetTextWithoutNotify(std::string_view text) { Set(text, false); }
    /// Types characters at the end as if entered (checked and limited one by one).
    void AppendText(std::string_view utf8);
    /// Removes the last character.
    void Backspace();

    bool isFocused() const { return focused_; }
    /// Starts editing (selects the field).
    void ActivateInputField();
    /// Ends editing: onEndEdit runs and the selection is dropped.
    void DeactivateInputField();
    /// Whether editing was started from a touch (the on-screen keyboard is asked for).
    bool touchKeyboardOpen() const { return focused_ && touchKeyboard_; }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerClick(const PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(const std::string& utf8) override;
    void OnKey(KeyCode key) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    bool SelectsOnPress() const override { return true; }

private:
    void Set(std::string_view text, bool notify);
    /// The character as the content type takes it after `before`, or 0 when refused.
    char32_t Validate(const std::u32string& before, char32_t c) const;
    void ShowText();
    void StartEditing();
    void StopEditing();

    std::string text_;
    bool focused_ = false;
    bool touchKeyboard_ = false;
    bool pressedByTouch_ = false;
    float blinkTime_ = 0.0f;
    std::string shown_;
};
