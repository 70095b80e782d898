/*
 * Keeps one language table loaded and hands out its texts by key. Awake claims the static instance
 * and loads currentLanguage; later changes go through SelectLanguage to OpenLocalXML, which finds
 * the resource, reads the file, builds a LanguageReader and then runs the registered callbacks.
 * The registrations are static, so they don't depend on a manager existing, and an owner has to
 * remove its own before it goes away.
 */
#include "localization/LanguageManager.h"

#include <fstream>
#include <sstream>

#include "platform/text/ArabicShaper.h"

#ifndef GAME_ASSET_DIR
#define GAME_ASSET_DIR "assets"
#endif

LanguageManager* LanguageManager::instance = nullptr;
std::vector<std::pair<const void*, LanguageManager::LanguageChange>> LanguageManager::OnLanguageChange;

namespace {
constexpr const char* kFallbackLanguage = "English";
constexpr const char* kTableExtension = ".xml";

struct LanguageTable {
    const char* name;
    const char* resource;
};
// The order here is the order Languages() returns. Each name must also match the element in its
// XML file, because LanguageReader looks it up by that name.
constexpr LanguageTable kTables[] = {
    {"English", "Lang/ENG"},         {"French", "Lang/FRENCH"},   {"Hindi", "Lang/HINDI"},
    {"Spanish", "Lang/SPANISH"},     {"Indonesian", "Lang/INDONESIAN"}, {"Arabic", "Lang/ARABIC"},
    {"Portuguese", "Lang/PORTUG"},
};

bool ReadResource(const std::string& resource, std::string& out) {
    const std::string path = LanguageManager::ResourceFolder() + "/" + resource + kTableExtension;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogError("Language table not found: ", path);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}
}  // namespace

std::string& LanguageManager::ResourceFolder() {
    static std::string folder = GAME_ASSET_DIR;
    return folder;
}

const std::vector<std::string>& LanguageManager::Languages() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& t : kTables) v.emplace_back(t.name);
        return v;
    }();
    return names;
}

std::string LanguageManager::ResourceFor(const std::string& language) {
    for (const auto& t : kTables)
        if (language == t.name) return t.resource;
    return "";
}

LanguageManager::~LanguageManager() {
    // A duplicate destroyed by Awake must not clear the pointer to the manager that stays.
    if (instance == this) instance = nullptr;
}

void LanguageManager::Awake() {
    if (instance && instance != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    // Called directly because SelectLanguage would return early: the name asked for is already the
    // current one.
    OpenLocalXML(currentLanguage);
}

void LanguageManager::SelectLanguage(const std::string& language) {
    if (language == currentLanguage) return;
    OpenLocalXML(language);
}

void LanguageManager::OpenLocalXML(const std::string& requested) {
    const std::string language = requested;  // may be currentLanguage itself, cleared below
    langReader.reset();
    currentLanguage.clear();
    std::string resource = ResourceFor(language);
    std::string element = language;
    // An unlisted name such as "German" reads Lang/ENG and its English element, yet
    // currentLanguage still becomes "German".
    if (resource.empty()) {
        resource = ResourceFor(kFallbackLanguage);
        element = kFallbackLanguage;
    }
    std::string text;
    ReadResource(resource, text);  // a missing file gives an empty table with its error line
    langReader = std::make_unique<LanguageReader>(text, element);
    // Set before the callbacks run, because GetText and TranslatedText read it to choose shaping
    // and font.
    currentLanguage = language;
    // Callbacks may register or remove others: call a copy.
    const auto callbacks = OnLanguageChange;
    for (const auto& [owner, callback] : callbacks)
        if (callback) callback();
}

std::string LanguageManager::GetText(const std::string& param) const {
    if (!langReader) return "";
    std::string t = langReader->getString(param);
    // Shaping happens at each lookup, so the table keeps the plain text; code that reads
    // langReader directly, like TranslatedDropdownOption, gets it unshaped.
    if (currentLanguage == "Arabic") {
        ArabicShaperOptions options;
        options.dropDiacritics = true;
        options.arabicIndicDigits = true;
        return ArabicShaper::Shape(t, options);
    }
    return t;
}

void LanguageManager::AddLanguageChange(const void* owner, LanguageChange callback) {
    OnLanguageChange.emplace_back(owner, std::move(callback));
}

void LanguageManager::RemoveLanguageChange(const void* owner) {
    // Drops every entry of that owner, so one call undoes repeated registrations; an unknown owner
    // changes nothing.
    std::erase_if(OnLanguageChange, [owner](const auto& entry) { return entry.first == owner; });
}
