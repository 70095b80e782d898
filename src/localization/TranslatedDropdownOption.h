#pragma once
// TranslatedDropdownOption: keeps a drop-down's options in the current language (one key per option).
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Dropdown.h"

class LanguageManager;

class TranslatedDropdownOption : public Behaviour {
public:
    Ref<LanguageManager> lang;
    /// One key per option, in order.
    std::vector<std::string> OptionsKeys;
    /// The looked-up texts (unshaped), in order.
    std::vector<std::string> TranslatedKeys;
    Ref<Dropdown> thisDrop;

    void Start() override;
    void OnDestroy() override;
    /// Replaces the drop-down's options with the texts of OptionsKeys.
    void UpdateOptions();
};
