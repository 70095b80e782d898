#pragma once
// TranslatedText: keeps an interface label in the current language (its key is `param`), with the
// Hindi font while the language is Hindi.
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Text.h"

class LanguageManager;
class Font;

class TranslatedText : public Behaviour {
public:
    Ref<LanguageManager> lang;
    Ref<Text> myText;
    /// The key looked up in the language table.
    std::string param;
    /// The label's font when it started, given back when leaving Hindi.
    Font* OrignalFont = nullptr;

    void Start() override;
    void OnDestroy() override;
    /// Puts the text for `param` into the label (and picks its font).
    void UpdateText();
};
