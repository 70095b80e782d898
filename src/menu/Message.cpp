/*
 * Shows and hides a notice by switching its own object on and off; ChangeMessage only swaps the
 * text and leaves visibility alone.
 */
#include "menu/Message.h"

#include "localization/LanguageManager.h"
#include "platform/input/Controls.h"

void Message::Awake() { lang = LanguageManager::instance; }

void Message::Update() {
    if (Controls::GetKeyDown(KeyCode::KeypadEnter) || Controls::GetKeyDown(KeyCode::Return)) CloseButton();
}

void Message::ChangeMessage(const std::string& message) {
    if (_text) _text->SetText(message);
}

void Message::ChangeMultiLanguageMessage(const std::string& code) {
    gameObject()->SetActive(true);
    // Looked up again because no manager may have existed during Awake.
    if (!lang) lang = LanguageManager::instance;
    if (_text && lang && lang->langReader) _text->SetText(lang->langReader->getString(code));
}

void Message::CloseButton() { gameObject()->SetActive(false); }
