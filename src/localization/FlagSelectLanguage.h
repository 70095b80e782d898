#pragma once
// FlagSelectLanguage: a button that switches the interface to one language (without storing it).
#include <string>

#include "platform/core/Core.h"

class LanguageManager;

class FlagSelectLanguage : public Behaviour {
public:
    Ref<LanguageManager> lang;
    /// The language this button selects.
    std::string language;

    void Start() override;
};
