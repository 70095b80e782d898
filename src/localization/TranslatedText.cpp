/*
 * Writes the label's text at start and after each table load; OnDestroy must remove the callback
 * because it captures this.
 */
#include "localization/TranslatedText.h"

#include "localization/LanguageManager.h"

void TranslatedText::Start() {
    lang = LanguageManager::instance;
    LanguageManager::AddLanguageChange(this, [this] { UpdateText(); });
    myText = GetComponent<Text>();
    if (myText) OrignalFont = myText->font;
    if (lang && lang->langReader) UpdateText();
}

void TranslatedText::OnDestroy() { LanguageManager::RemoveLanguageChange(this); }

void TranslatedText::UpdateText() {
    if (!lang || !lang->langReader || !myText) return;
    // The original font returns only if the label still has the Hindi one, so a font set elsewhere
    // in between is kept.
    if (lang->currentLanguage == "Hindi") myText->font = lang->HindiFont;
    else if (myText->font == lang->HindiFont) myText->font = OrignalFont;
    myText->SetText(lang->GetText(param));
}
