// Message boxes on the menu's real message layer, with the game's language tables; the menu
// widgets (tabs, selector, click flash).
#include <gtest/gtest.h>

#include "content/ui/MessageBoxLayout.h"
#include "localization/LanguageManager.h"
#include "menu/ItemUiSample.h"
#include "menu/Message.h"
#include "platform/input/Controls.h"
#include "platform/input/ScriptedInput.h"
#include "menu/MesaageBox.h"
#include "menu/MsgBoxData.h"
#include "menu/MyCustomTab.h"
#include "menu/SelectByID.h"
#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TempDir.h"

namespace {

// Drives the message boxes, the menu widgets and the notice panel in a small scene built for the
// purpose. SetUp opens the preferences in a temporary folder, registers and loads scene 1 with the
// language manager and message layer, and keeps both singletons for the tests to call directly.
// Work that components do over time, such as Start, key handling or a fade, shows only after Frame
// or RunFor has moved the engine on. Language is shared state: a box takes its font from the
// language selected when it is opened, so the order of SelectLanguage and ShowMsg matters.
class MesaageBoxTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests can use box and lang
    // without checking them again.
    void SetUp() override {
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        SceneManager::RegisterScene(1, "Menu", [](Scene& scene) {
            content::AddLanguageManager(scene);
            content::BuildMessageLayer(scene);
        });
        engine.LoadSceneNow(1);
        box = MesaageBox::Instance();
        ASSERT_NE(box, nullptr);
        lang = LanguageManager::instance;
        ASSERT_NE(lang, nullptr);
    }
    // Runs before the members are destroyed, so the preferences are closed while their folder
    // still exists.
    void TearDown() override { PlayerPrefs::Close(); }
    void Frame() { engine.RunFrame(1.0 / 60); }

    // Members are destroyed in reverse order: declared first, the folder outlives the engine and
    // everything in its scene.
    TempDir dir;
    Engine engine;
    MesaageBox* box = nullptr;
    LanguageManager* lang = nullptr;
};

TEST_F(MesaageBoxTest, BoxesStackNewestOnTopAndCloseOneByOne) {
    MsgBoxData* first = box->ShowMsg("MSG_7_TITLE", "MSG_8_TXT", true, true, true);
    MsgBoxData* second = box->ShowMsg("Plain title", "Plain text", false, true, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->title->text(), "Store");
    EXPECT_EQ(first->msg->text(), "You do not have enough currency for this item.");
    EXPECT_TRUE(first->CloseIcon->activeSelf());
    EXPECT_EQ(second->title->text(), "Plain title");  // not looked up
    EXPECT_FALSE(second->CloseIcon->activeSelf());
    EXPECT_TRUE(second->OkButton->activeSelf());
    // The newest is drawn last, over the other.
    const auto& children = box->transform()->children();
    EXPECT_EQ(children.back(), second->transform());
    // OpenBoxes lists the oldest box first, so its last entry is the one CloseNewest takes.
    EXPECT_EQ(box->OpenBoxes(), (std::vector<MsgBoxData*>{first, second}));
    // Its OK button closes it; the older box is still there.
    second->OkButton->GetComponent<Button>()->Click();
    // The list is read one frame after the click, so the test does not require the box to vanish
    // inside the click itself.
    Frame();
    EXPECT_EQ(box->OpenBoxes(), (std::vector<MsgBoxData*>{first}));
    EXPECT_TRUE(box->CloseNewest());
    Frame();
    EXPECT_TRUE(box->OpenBoxes().empty());
    // The result tells whether there was a box to close; with none open the call is harmless and
    // returns false.
    EXPECT_FALSE(box->CloseNewest());
    // The templates stay, hidden.
    EXPECT_FALSE(box->MsgBx->activeSelf());
}

TEST_F(MesaageBoxTest, PictureBoxAppendsTheSuffixAndFontsFollowTheLanguage) {
    auto sprite = Sprite::Named("aura");
    // Passing a sprite third picks the picture overload. Its last argument is joined to the
    // looked-up text: the entry for GOT1 plus "3 Auras" gives "You got 3 Auras".
    MsgBoxData* pic = box->ShowMsg("MSG_7_TITLE", "GOT1", sprite, "3 Auras");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->msg->text(), "You got 3 Auras");
    EXPECT_EQ(pic->pic->sprite, sprite);
    EXPECT_FALSE(pic->CloseIcon->activeSelf());
    EXPECT_EQ(box->ShowMsg("REWARD1", "MSG_REWARD_TXT", sprite, "")->msg->text(), "Your reward has been collected.");
    {
        // A crate bought shows only its picture: an empty text is not looked up (nor complained about).
        LogCapture log;
        EXPECT_EQ(box->ShowMsg("MSG_7_TITLE", "", sprite, "")->msg->text(), "");
        EXPECT_FALSE(log.Contains("not present"));
    }
    EXPECT_EQ(pic->title->font, box->reguler);

    lang->SelectLanguage("Hindi");
    ASSERT_NE(box->hindi, nullptr);
    MsgBoxData* localized = box->ShowMsg("MSG_TITLE", "MSG_6_TXT", false, true, true);
    EXPECT_EQ(localized->title->font, box->hindi);
    EXPECT_EQ(localized->msg->font, box->hindi);
    MsgBoxData* picture = box->ShowMsg("MSG_2_TITLE", "MSG_2_TXT", sprite, "");
    EXPECT_EQ(picture->title->font, box->hindi);
    EXPECT_EQ(picture->msg->font, box->hindi);
    // The call for MSG_6_TXT above differs in its flags only in the last one, and it got the Hindi
    // font; with false there the box keeps the template's font whatever the language.
    MsgBoxData* raw = box->ShowMsg("a", "b", false, true, false);
    EXPECT_EQ(raw->title->font, nullptr);  // as the template has it
    EXPECT_EQ(raw->msg->font, nullptr);
    // Leaving Hindi must bring the regular font back for boxes opened from now on.
    lang->SelectLanguage("French");
    EXPECT_EQ(box->ShowMsg("MSG_TITLE", "MSG_6_TXT", false, true, true)->msg->font, box->reguler);
}

TEST_F(MesaageBoxTest, TabsSelectorAndClickFlash) {
    auto object = [](const char* name) { return Ref<GameObject>(GameObject::Create(name)); };
    auto* tab = GameObject::Create("Tabs")->AddComponent<MyCustomTab>();
    // Three frames but only two views, so that index 2 has a frame and no page to go with it.
    tab->TabFrame = {object("f0"), object("f1"), object("f2")};
    tab->TabView = {object("v0"), object("v1")};
    // Set before the first frame, because Start reads it to choose the tab.
    tab->J = 1;
    Frame();  // Start shows the initial tab
    EXPECT_TRUE(tab->TabFrame[1]->activeSelf());
    EXPECT_TRUE(tab->TabView[1]->activeSelf());
    EXPECT_FALSE(tab->TabView[0]->activeSelf());
    tab->clicked(2);  // a tab without a page
    EXPECT_TRUE(tab->TabFrame[2]->activeSelf());
    EXPECT_FALSE(tab->TabFrame[1]->activeSelf());
    EXPECT_FALSE(tab->TabView[0]->activeSelf());
    EXPECT_FALSE(tab->TabView[1]->activeSelf());
    EXPECT_EQ(tab->J, 2);
    // An index past both lists selects nothing: every frame goes dark and nothing is read out of
    // range.
    tab->clicked(5);
    for (auto& f : tab->TabFrame) EXPECT_FALSE(f->activeSelf());

    auto* select = GameObject::Create("Select")->AddComponent<SelectByID>();
    select->Objs = {object("a"), object("b"), object("c")};
    Frame();
    EXPECT_TRUE(select->Objs[0]->activeSelf());
    select->Select(2);
    EXPECT_FALSE(select->Objs[0]->activeSelf());
    EXPECT_TRUE(select->Objs[2]->activeSelf());

    auto* tile = GameObject::Create("Tile")->AddComponent<ItemUiSample>();
    tile->ClickFrame = GameObject::Create("Frame", tile->transform())->AddComponent<Image>();
    // Starts red and fully transparent, so the alpha of 1 seen after FadeOut must come from the
    // call, and the red that remains shows that the fade touches alpha alone.
    tile->ClickFrame->color = Color(1, 0, 0, 0);
    tile->FadeOut();
    EXPECT_TRUE(tile->running);
    EXPECT_FLOAT_EQ(tile->ClickFrame->color.a, 1.0f);
    engine.RunFor(0.2, 1.0 / 60);
    const float mid = tile->ClickFrame->color.a;
    EXPECT_LT(mid, 1.0f);
    tile->FadeOut();  // ignored while fading: no restart at full alpha
    EXPECT_FLOAT_EQ(tile->ClickFrame->color.a, mid);
    engine.RunFor(1.0, 1.0 / 60);
    EXPECT_FALSE(tile->running);
    EXPECT_EQ(tile->ClickFrame->color.r, 1.0f);
    // The fade may stop just short of zero, hence a small bound and not an exact comparison.
    EXPECT_LE(tile->ClickFrame->color.a, 0.03f);
    auto* bare = GameObject::Create("Bare")->AddComponent<ItemUiSample>();
    bare->FadeOut();  // no frame: nothing happens
    EXPECT_FALSE(bare->running);
}

TEST_F(MesaageBoxTest, NoticePanelShowsTheRawTableTextAndReturnClosesIt) {
    Controls::Install();
    GameObject* panel = GameObject::Create("Notice");
    auto* notice = panel->AddComponent<Message>();
    notice->_text = GameObject::Create("Text", panel->transform())->AddComponent<Text>();
    // Hidden at first, so the panel seen active below was opened by the message call.
    panel->SetActive(false);
    // In Arabic the table's raw string and the result of GetText differ, which lets the two checks
    // below tell which of them the notice uses.
    lang->SelectLanguage("Arabic");
    notice->ChangeMultiLanguageMessage("REWARD1");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(notice->_text->text(), lang->langReader->getString("REWARD1"));  // not shaped
    EXPECT_NE(notice->_text->text(), lang->GetText("REWARD1"));
    notice->ChangeMessage("as given");
    EXPECT_EQ(notice->_text->text(), "as given");
    ScriptedInput keys;
    keys.TapKey(KeyCode::Return);
    // The key is acted on in the frame after the tap, not in TapKey.
    Frame();
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
