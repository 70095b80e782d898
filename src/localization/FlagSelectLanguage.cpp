/*
 * Looks up the language manager once at start and asks it for this button's language on each
 * click.
 */
#include "localization/FlagSelectLanguage.h"

#include "localization/LanguageManager.h"
#include "platform/ui/Button.h"

void FlagSelectLanguage::Start() {
    lang = LanguageManager::instance;
    if (Button* button = GetComponent<Button>()) {
        button->AddListener([this] {
            if (lang) lang->SelectLanguage(language);
        });
    }
}
