#pragma once
// Message: a self-contained notice panel with one text; Enter or Return closes it.
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Text.h"

class LanguageManager;

class Message : public Behaviour {
public:
    Ref<LanguageManager> lang;
    Ref<Text> _text;

    void Awake() override;
    void Update() override;
    /// Sets the text as given.
    void ChangeMessage(const std::string& message);
    /// Shows the panel with the raw table text for `code`.
    void ChangeMultiLanguageMessage(const std::string& code);
    /// Hides the panel.
    void CloseButton();
};
