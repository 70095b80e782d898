/*
 * Edits one line of text at its end. Characters that are set or typed pass one by one through
 * Validate, and the accepted ones are stored as UTF-8 in text_. Focus follows selection: OnSelect
 * leads to StartEditing and OnDeselect to StopEditing, while Return or Escape gives the selection
 * up. ShowText derives the visible string, caret and placeholder from text_, focused_ and
 * blinkTime_, so code that changes the text or the focus calls it before telling listeners.
 */
#include "platform/ui/InputField.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/text/Utf8.h"
#include "platform/ui/EventSystem.h"

namespace {
constexpr const char* kCaret = "|";

bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
// Letters of other scripts: anything past ASCII that is not a space or punctuation block.
bool IsLetter(char32_t c) {
    if (IsAsciiLetter(c)) return true;
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the Latin-1
    // letters.
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
    if (c >= 0x2000 && c <= 0x2BFF) return false;  // punctuation, symbols, arrows
    if (c >= 0x3000 && c <= 0x303F) return false;  // CJK punctuation
    return true;
}
// Both case helpers change ASCII only; an accented letter in a Name keeps the case it was typed
// in.
char32_t ToUpper(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }
char32_t ToLower(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }
}  // namespace

// The verdict depends on what was accepted so far: for IntegerNumber '-' passes only while
// `before` is empty, so "-5" is kept whole but "5-" becomes "5".
char32_t InputField::Validate(const std::u32string& before, char32_t c) const {
    if (c == U'\n' || c == U'\r' || c == U'\t' || c < 0x20 || c == 0x7F) return 0;
    switch (contentType) {
        case ContentType::Standard: return c;
        case ContentType::IntegerNumber:
            if (IsDigit(c)) return c;
            return c == U'-' && before.empty() ? c : 0;
        case ContentType::DecimalNumber:
            if (IsDigit(c)) return c;
            if (c == U'-') return before.empty() ? c : 0;
            // A comma is stored as a dot, so "1,5" becomes "1.5", and looking for a dot alone also
            // finds a separator typed as a comma.
            if (c == U'.' || c == U',') return before.find(U'.') == std::u32string::npos ? U'.' : 0;
            return 0;
        case ContentType::Alphanumeric: return IsAsciiLetter(c) || IsDigit(c) ? c : 0;
        case ContentType::Name: {
            const char32_t last = before.empty() ? 0 : before.back();
            // The first letter and any letter after a space go up, the others down: "mary ANN"
            // becomes "Mary Ann" and "o'neil" becomes "O'neil".
            if (IsLetter(c)) return last == 0 || last == U' ' ? ToUpper(c) : ToLower(c);
            if (c == U' ') return last != 0 && last != U' ' && last != U'\'' ? c : 0;
            // The search covers the whole text, so a name gets one apostrophe in total, not one
            // per word.
            if (c == U'\'') return last != 0 && last != U' ' && last != U'\'' && before.find(U'\'') == std::u32string::npos ? c : 0;
            return 0;
        }
    }
    return 0;
}

// Rebuilds the text from nothing, so each character is judged against those already accepted. The
// limit counts accepted characters only: an IntegerNumber with limit 3 turns "1a2345" into "123".
void InputField::Set(std::string_view text, bool notify) {
    std::u32string out;
    for (char32_t c : Utf8::Decode(text)) {
        if (characterLimit > 0 && static_cast<int>(out.size()) >= characterLimit) break;
        if (const char32_t v = Validate(out, c)) out.push_back(v);
    }
    std::string utf8 = Utf8::Encode(out);
    if (utf8 == text_) {
        ShowText();
        return;
    }
    text_ = std::move(utf8);
    blinkTime_ = 0.0f;
    ShowText();
    // Runs last, so a listener that reads the field finds the new text stored and displayed.
    if (notify) onValueChanged.Invoke(text_);
}

// Unlike Set, this does nothing on a field that is not interactable. However many characters are
// accepted, listeners are called once, after the last one.
void InputField::AppendText(std::string_view utf8) {
    if (!IsInteractable()) return;
    std::u32string cur = Utf8::Decode(text_);
    bool changed = false;
    for (char32_t c : Utf8::Decode(utf8)) {
        if (characterLimit > 0 && static_cast<int>(cur.size()) >= characterLimit) break;
        if (const char32_t v = Validate(cur, c)) {
            cur.push_back(v);
            changed = true;
        }
    }
    if (!changed) return;
    text_ = Utf8::Encode(cur);
    blinkTime_ = 0.0f;
    ShowText();
    onValueChanged.Invoke(text_);
}

void InputField::Backspace() {
    if (!IsInteractable() || text_.empty()) return;
    std::u32string cur = Utf8::Decode(text_);
    // Works on code points, since dropping a byte would cut a multi-byte character in half.
    cur.pop_back();
    text_ = Utf8::Encode(cur);
    blinkTime_ = 0.0f;
    ShowText();
    onValueChanged.Invoke(text_);
}

void InputField::ShowText() {
    // Each blink has two halves, shown in the even ones. At 0.85 blinks per second a half lasts 1
    // / 1.7, about 0.59 seconds; resetting blinkTime_ to 0 therefore makes the caret visible at
    // once. A rate of 0 or less keeps it steady.
    const bool caretOn = focused_ && (caretBlinkRate <= 0.0f || static_cast<int>(blinkTime_ * caretBlinkRate * 2.0f) % 2 == 0);
    std::string shown = caretOn ? text_ + kCaret : text_;
    // Update comes here every frame, so the component is touched only when the string differs from
    // the one last shown.
    if (Text* t = textComponent.get(); t && shown != shown_) t->SetText(shown);
    shown_ = std::move(shown);
    if (Graphic* p = placeholder.get()) {
        const bool show = text_.empty() && !focused_;
        if (p->enabled() != show) p->SetEnabled(show);
    }
}

void InputField::StartEditing() {
    if (focused_) return;
    focused_ = true;
    touchKeyboard_ = pressedByTouch_;
    blinkTime_ = 0.0f;
    if (EventSystem* es = EventSystem::Install())
        es->BeginTextEntry(RectTransform::FrameOf(gameObject()).ScreenBounds(), touchKeyboard_);
    ShowText();
}

void InputField::StopEditing() {
    if (!focused_) return;
    // Cleared before the calls below, so a nested StopEditing returns at once and onEndEdit runs
    // once per edit.
    focused_ = false;
    touchKeyboard_ = false;
    if (EventSystem* es = EventSystem::current()) es->EndTextEntry();
    ShowText();
    onEndEdit.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    Select();
    StartEditing();  // in case the field was already selected
}

void InputField::DeactivateInputField() {
    StopEditing();
    if (EventSystem* es = EventSystem::current(); es && es->selectedGameObject() == gameObject())
        es->SetSelectedGameObject(nullptr);
}

void InputField::OnPointerDown(const PointerEventData& e) {
    // Must be stored before the base call, because selecting the field reaches StartEditing, which
    // reads it.
    pressedByTouch_ = e.isTouch();
    Selectable::OnPointerDown(e);  // selects, which starts editing
    // Covers a field already in editing without the on-screen keyboard: StartEditing returns early
    // for it, so the keyboard is requested here.
    if (focused_ && e.isTouch() && !touchKeyboard_) {
        touchKeyboard_ = true;
        if (EventSystem* es = EventSystem::current())
            es->BeginTextEntry(RectTransform::FrameOf(gameObject()).ScreenBounds(), true);
    }
}

void InputField::OnPointerClick(const PointerEventData&) {}

void InputField::OnSelect() {
    Selectable::OnSelect();
    if (IsInteractable()) StartEditing();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    StopEditing();
}

void InputField::OnTextInput(const std::string& utf8) {
    if (focused_) AppendText(utf8);
}

void InputField::OnKey(KeyCode key) {
    if (!focused_) return;
    switch (key) {
        case KeyCode::Backspace: Backspace(); break;
        case KeyCode::Return:
        case KeyCode::KeypadEnter:
        case KeyCode::Escape: DeactivateInputField(); break;
        default: break;
    }
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    // Forgetting the last shown string makes ShowText hand any non-empty text to the component
    // again.
    shown_.clear();
    ShowText();
}

void InputField::OnDisable() {
    StopEditing();
    Selectable::OnDisable();
}

void InputField::Update() {
    Selectable::Update();
    // Unscaled time keeps the caret blinking at the same pace when game time is slowed or paused.
    if (focused_) blinkTime_ += Time::unscaledDeltaTime();
    ShowText();
}
