/*
 * Rebuilds a drop-down's options from the language table at start and after each table load,
 * through a callback that OnDestroy must remove because it captures this.
 */
#include "localization/TranslatedDropdownOption.h"

#include "localization/LanguageManager.h"

void TranslatedDropdownOption::Start() {
    lang = LanguageManager::instance;
    LanguageManager::AddLanguageChange(this, [this] { UpdateOptions(); });
    thisDrop = GetComponent<Dropdown>();
    if (lang && lang->langReader) UpdateOptions();
}

void TranslatedDropdownOption::OnDestroy() { LanguageManager::RemoveLanguageChange(this); }

void TranslatedDropdownOption::UpdateOptions() {
    if (!lang || !lang->langReader) return;
    TranslatedKeys.clear();
    for (const auto& key : OptionsKeys) TranslatedKeys.push_back(lang->langReader->getString(key));
    if (!thisDrop) return;
    // Read before ClearOptions so the choice can be put back after the rebuild, without notifying
    // listeners as if the user had picked it.
    const int chosen = thisDrop->value();
    thisDrop->ClearOptions();
    thisDrop->AddOptions(TranslatedKeys);
    thisDrop->SetValueWithoutNotify(chosen);
}
