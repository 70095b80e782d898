#pragma once
// LanguageManager: the one localization manager of the run: loads the table of the chosen language,
// answers texts by key (Arabic shaped for display) and tells registered widgets when the language
// changes.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "localization/LanguageReader.h"
#include "platform/core/Core.h"

class Font;

class LanguageManager : public Behaviour {
public:
    using LanguageChange = std::function<void()>;

    /// The single manager (null before the first one wakes up).
    static LanguageManager* instance;
    /// Called after every table load, in registration order; entries are keyed by their owner.
    static std::vector<std::pair<const void*, LanguageChange>> OnLanguageChange;

    /// The loaded table; null while loading or before the first load.
    std::unique_ptr<LanguageReader> langReader;
    /// The language requested last.
    std::string currentLanguage = "English";
    /// Font for Hindi texts.
    Font* HindiFont = nullptr;

    ~LanguageManager() override;
    void Awake() override;

    /// Loads that language unless it is already the current one.
    void SelectLanguage(const std::string& language);
    /// The text for a key; shaped (no diacritics, Arabic-Indic digits) while the language is Arabic.
    std::string GetText(const std::string& param) const;
    /// Loads a language table: a name outside the list loads English but stays the current name.
    void OpenLocalXML(const std::string& language);

    static void AddLanguageChange(const void* owner, LanguageChange callback);
    static void RemoveLanguageChange(const void* owner);

    /// The seven languages in menu order.
    static const std::vector<std::string>& Languages();
    /// The table resource of a language ("Lang/ENG"...), or "" for a name outside the list.
    static std::string ResourceFor(const std::string& language);
    /// The folder holding "Lang/"; the build's assets folder unless changed (tests).
    static std::string& ResourceFolder();
};
