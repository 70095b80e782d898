// The language manager, its reader and widgets, on small tables of the test's own and on the game's
// seven tables.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "content/ui/MatchHelpLayout.h"
#include "content/scenes/MenuScene.h"
#include "content/scenes/StartupScene.h"
#include "localization/LanguageManager.h"
#include "localization/TranslatedDropdownOption.h"
#include "localization/TranslatedText.h"
#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/text/ArabicShaper.h"
#include "platform/text/FontLibrary.h"
#include "platform/ui/UiFonts.h"
#include "support/TempDir.h"

namespace {

// Binary mode keeps the bytes as written, line ends and UTF-8 included. The stream is a temporary,
// so the file is closed and complete before the next statement can read it.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The resource folder and the listener list are static and outlive a test, so the fixture points
// the folder at its own tables and TearDown undoes both. engine is declared after dir and is
// therefore destroyed before it.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = LanguageManager::ResourceFolder();
        std::filesystem::create_directories(dir.path() + "/Lang");
        LanguageManager::ResourceFolder() = dir.path();
        // The French element here repeats HELLO with another text, so a reader that ignored
        // element names would be caught. In a raw string the \n of TWO is a backslash and a
        // letter; the reader has to turn it into a line break.
        Write(dir.path() + "/Lang/ENG.xml", R"(<root><English>
            <s name="HELLO">Hello</s><s name="TWO">first\nsecond</s><s name="NUM">Level 12</s>
          </English><French><s name="HELLO">wrong element</s></French></root>)");
        // Two French elements follow an unrelated one: the reader must skip Other, take Bonjour
        // and leave the second French element alone.
        Write(dir.path() + "/Lang/FRENCH.xml",
              R"(<root><Other/><French><s name="HELLO">Bonjour</s></French><French><s name="HELLO">second</s></French></root>)");
        Write(dir.path() + "/Lang/ARABIC.xml", R"(<root><Arabic><t name="HELLO">مَرحبا 12</t></Arabic></root>)");
        Write(dir.path() + "/Lang/HINDI.xml", R"(<root><Hindi><t name="HELLO">नमस्ते</t></Hindi></root>)");
        // The key A is there twice on purpose: the first text has to win and the repeat has to be
        // logged.
        Write(dir.path() + "/Lang/SPANISH.xml", R"(<root><Spanish><t name="A">uno</t><t name="A">dos</t></Spanish></root>)");
    }
    void TearDown() override {
        LanguageManager::ResourceFolder() = saved_;
        // Listeners capture locals of the test body by reference, so one left in the static list
        // would point at dead variables in the next test.
        LanguageManager::OnLanguageChange.clear();
    }

    // Builds a manager without a scene, so the Hindi font is assigned by hand here. Callers use
    // the manager at once: instance and langReader are expected to be set before a frame has run.
    LanguageManager* MakeManager() {
        auto* lang = GameObject::Create("LanguageManager")->AddComponent<LanguageManager>();
        lang->HindiFont = UiFonts::Get().library().PrimaryFont(TextScript::Devanagari);
        return lang;
    }

    TempDir dir;
    Engine engine;
    std::string saved_;
};

TEST_F(LanguageTest, SelectingTheCurrentLanguageReloadsNothingAndAnotherCallsEveryListener) {
    LanguageManager* lang = MakeManager();
    ASSERT_EQ(LanguageManager::instance, lang);
    ASSERT_NE(lang->langReader, nullptr);
    int calls = 0;
    std::vector<int> order;
    // The first argument is only a key for removing the listener later, so the address of any
    // distinct local will do.
    LanguageManager::AddLanguageChange(&calls, [&] { ++calls, order.push_back(1); });
    LanguageManager::AddLanguageChange(&order, [&] { order.push_back(2); });
    const LanguageReader* before = lang->langReader.get();
    lang->SelectLanguage("English");
    // An unchanged reader address together with zero calls shows that choosing the current
    // language returns early.
    EXPECT_EQ(lang->langReader.get(), before);
    EXPECT_EQ(calls, 0);
    lang->SelectLanguage("French");
    EXPECT_EQ(lang->GetText("HELLO"), "Bonjour");  // the first French element only
    // Listeners run in the order they were added: 1 from the first, then 2 from the second.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    LanguageManager::RemoveLanguageChange(&calls);
    lang->SelectLanguage("English");
    // The first listener was removed before this change, so its count stays at 1 although the
    // language did change again.
    EXPECT_EQ(calls, 1);
    // A second manager removes itself; the first stays the one.
    MakeManager();
    // The frame lets the second manager's removal take effect before the managers are counted.
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(LanguageManager::instance, lang);
    EXPECT_EQ(Object::FindObjectsOfType<LanguageManager>().size(), 1u);
}

// Two cases that look alike are kept apart: German falls back to the English table while keeping
// its own name, but Portuguese, whose file is missing, gives an error and an empty table.
TEST_F(LanguageTest, UnknownLanguagesReadEnglishUnderTheirOwnNameAndFaultsAreLogged) {
    LanguageManager* lang = MakeManager();
    lang->SelectLanguage("German");
    EXPECT_EQ(lang->currentLanguage, "German");
    EXPECT_EQ(lang->GetText("HELLO"), "Hello");
    EXPECT_EQ(lang->GetText("TWO"), "first\nsecond");

    LogCapture log;
    EXPECT_EQ(lang->GetText("NOPE"), "");
    EXPECT_TRUE(log.Contains("This string is not present in the XML file where you're reading: NOPE"));
    lang->SelectLanguage("Portuguese");  // no file in this folder
    EXPECT_TRUE(log.Contains("The specified language does not exist: Portuguese"));
    // After a failed load nothing of the former table remains, so even a key that was readable a
    // moment ago gives an empty text.
    EXPECT_EQ(lang->GetText("HELLO"), "");
    lang->SelectLanguage("Spanish");
    EXPECT_TRUE(log.Contains("appears twice"));
    EXPECT_EQ(lang->GetText("A"), "uno");
    // The reader takes the XML text itself, not a path. The unclosed s element makes the whole
    // document unreadable, so no strings are kept, not even part of them.
    LanguageReader broken("<root><English><s name='x'>unclosed</English>", "English");
    EXPECT_TRUE(broken.XML_Strings.empty());
    // The language in the message differs from the Portuguese one logged above, so the earlier
    // line cannot satisfy this check.
    EXPECT_TRUE(log.Contains("The specified language does not exist: English"));
}

// GetText shapes Arabic for display, while getString and the dropdown options give the table's
// text untouched. A change that moved shaping into the reader would break the last checks.
TEST_F(LanguageTest, ArabicIsShapedOnlyThroughGetText) {
    LanguageManager* lang = MakeManager();
    auto* label = GameObject::Create("Label")->AddComponent<Text>();
    auto* translated = label->gameObject()->AddComponent<TranslatedText>();
    translated->param = "HELLO";
    auto* drop = GameObject::Create("Drop")->AddComponent<Dropdown>();
    drop->gameObject()->AddComponent<TranslatedDropdownOption>()->OptionsKeys = {"HELLO"};
    // The widgets get a frame to start in English first, so the later texts must come from the
    // language change.
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(label->text(), "Hello");
    lang->SelectLanguage("Arabic");
    const std::string raw = "مَرحبا 12";
    ArabicShaperOptions options;
    options.dropDiacritics = true;
    options.arabicIndicDigits = true;
    const std::string shaped = ArabicShaper::Shape(raw, options);
    // Guards the test itself: if shaping changed nothing, the comparisons below could not tell
    // shaped text from raw.
    EXPECT_NE(shaped, raw);
    EXPECT_EQ(lang->GetText("HELLO"), shaped);
    EXPECT_EQ(label->text(), shaped);
    EXPECT_EQ(lang->langReader->getString("HELLO"), raw);
    ASSERT_EQ(drop->options.size(), 1u);
    EXPECT_EQ(drop->options[0].text, raw);
}

// One label has a font of its own and the other has none. Both must get back exactly what they
// had, so a label without a font returns to null, not to some default.
TEST_F(LanguageTest, HindiLabelsTakeTheHindiFontAndGetTheirOwnBack) {
    LanguageManager* lang = MakeManager();
    Font* own = UiFonts::Get().library().PrimaryFont(TextScript::Latin);
    auto* withFont = GameObject::Create("A")->AddComponent<Text>();
    withFont->font = own;
    withFont->gameObject()->AddComponent<TranslatedText>()->param = "HELLO";
    auto* plain = GameObject::Create("B")->AddComponent<Text>();
    plain->gameObject()->AddComponent<TranslatedText>()->param = "HELLO";
    engine.RunFrame(1.0 / 60);
    lang->SelectLanguage("Hindi");
    EXPECT_EQ(withFont->font, lang->HindiFont);
    EXPECT_EQ(plain->font, lang->HindiFont);
    EXPECT_EQ(plain->text(), "नमस्ते");
    lang->SelectLanguage("French");
    EXPECT_EQ(withFont->font, own);
    EXPECT_EQ(plain->font, nullptr);
    EXPECT_EQ(plain->text(), "Bonjour");
    // A destroyed label is no longer called.
    Object::Destroy(plain->gameObject());
    // The destroyed label needs a frame to go; the next change of language must then reach the
    // surviving label without touching the dead one.
    engine.RunFrame(1.0 / 60);
    lang->SelectLanguage("English");
    EXPECT_EQ(withFont->text(), "Hello");
}

// The game's own tables: the same keys in all seven, every text filled in, and every key the
// menus and the other screens use.
TEST(LanguageTablesTest, EverySceneKeyAndEveryMessageKeyIsInAllSevenTables) {
    // The preferences store is opened in a temporary folder, so the scenes built below do not
    // touch real settings.
    TempDir dir;
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    Engine engine;
    std::set<std::string> keys = {"MSG_TITLE",   "MSG_1_TITLE", "MSG_1_TXT",   "MSG_2_TITLE", "MSG_2_TXT",
                                  "MSG_4_TXT",   "MSG_6_TXT",   "MSG_7_TITLE", "MSG_7_TXT",   "MSG_8_TXT",
                                  "MSG_LOGIN_TXT", "MSG_REWARD_TXT", "REWARD1", "GOT1",        "SPIN1",
                                  "SERVER1",     "SERVER2",     "SERVER3",     "SERVER4",     "SERVER5",
                                  "SERVER6",     "AD5",         "FREE",        "OWN",         "EQUIP",
                                  "EQUIPED",     "UNLOCK",      "LOCKED",      "BUY",         "Store",
                                  "Login Failed\nyour purchased item will not save"};
    SceneManager::RegisterScene(0, "Startup", content::BuildStartupScene);
    SceneManager::RegisterScene(1, "Menu", content::BuildMenuScene);
    // Keys are gathered after each load, while that scene's labels exist. The set keeps a key used
    // by both scenes once.
    for (int index : {0, 1}) {
        engine.LoadSceneNow(index);
        for (auto* t : Object::FindObjectsOfType<TranslatedText>(true)) keys.insert(t->param);
    }
    for (const std::string& key : content::MatchHelpKeys()) keys.insert(key);
    // The list above holds 31 keys, so at least 30 more must come from the scenes and the help
    // layout. This catches scenes that were built without their labels.
    EXPECT_GT(keys.size(), 60u);
    // Capture starts after the scenes are loaded, so the checks at the end concern the tables
    // opened in the loop.
    LogCapture log;
    LanguageManager* lang = LanguageManager::instance;
    ASSERT_NE(lang, nullptr);
    std::set<std::string> english;
    for (const std::string& language : LanguageManager::Languages()) {
        SCOPED_TRACE(language);
        // The table is opened directly because SelectLanguage would skip the language that is
        // already current.
        lang->OpenLocalXML(language);
        std::set<std::string> tableKeys;
        for (const auto& [key, text] : lang->langReader->XML_Strings) tableKeys.insert(key);
        // The first language in the list sets the keys that the later ones must match exactly,
        // with none missing and none extra.
        if (english.empty()) english = tableKeys;
        EXPECT_EQ(tableKeys, english);
        for (const std::string& key : keys) {
            auto it = lang->langReader->XML_Strings.find(key);
            // This has to stop the test, because the next line reads through the iterator.
            ASSERT_NE(it, lang->langReader->XML_Strings.end()) << key;
            EXPECT_FALSE(it->second.empty()) << key;
        }
    }
    EXPECT_FALSE(log.Contains("does not exist"));
    EXPECT_FALSE(log.Contains("appears twice"));
    PlayerPrefs::Close();
}

}  // namespace
