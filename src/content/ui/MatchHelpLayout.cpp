/*
 * Builds the match's aids for the player: a hint strip with trigger spheres that feed it, paged
 * help, a label template with its board, and minimap landmarks. The functions create objects and
 * fill the fields of the match components, which do the work at run time. BuildHintPanel has to
 * run before AddHintArea, because an area stores the panel it is given; several areas can share
 * one panel. Help texts are language keys, looked up rather than written here.
 */
#include "content/ui/MatchHelpLayout.h"

#include "content/ui/MenuWidgets.h"
#include "content/ui/UiBuild.h"
#include "localization/LanguageManager.h"
#include "match/HintManagement.h"
#include "match/MapMasurePoint.h"
#include "match/NameTag.h"
#include "match/NameTagBoard.h"
#include "match/Tutorial.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace content {

namespace {
constexpr int kHelpPages = 3;
constexpr int kNameTagFont = 14;
constexpr float kMeasurePointScale = 1.6f;
const Color kStrip(0.03f, 0.05f, 0.09f, 0.8f);
const Color kGold(1.0f, 0.82f, 0.25f, 1.0f);

// Without a LanguageManager the key itself is returned, so a hint still has a message to show.
std::string TextOf(const std::string& key) {
    if (LanguageManager::instance) return LanguageManager::instance->GetText(key);
    return key;
}
// Built once on the first call, then shared. The pivot at the bottom centre makes a label stand on
// its point, and BG is created before Name so that the text draws over the plate.
const PrefabRef& NameTagTemplate() {
    static const PrefabRef prefab = Prefab::Make("NameTag", [](GameObject& root) {
        auto* rt = root.AddComponent<RectTransform>();
        rt->sizeDelta = {120.0f, 20.0f};
        rt->pivot = {0.5f, 0.0f};
        auto* tag = root.AddComponent<NameTag>();
        tag->canvas = root.AddComponent<CanvasGroup>();
        // Labels lie over the view, so they must let touches through to what is beneath.
        tag->canvas->blocksRaycasts = false;
        tag->BG = MakeImage(root.transform(), "BG", nullptr, {0.5f, 0.5f}, {120, 20});
        tag->name = MakeText(root.transform(), "Name", "", {0.5f, 0.5f}, {300, 20}, {0, 0}, kNameTagFont);
        root.SetActive(false);
    });
    return prefab;
}
}  // namespace

// HELP_1 to HELP_3 pair with kHelpPages: BuildHelpPages forms these keys from the page number, so
// a fourth page needs its key here as well.
const std::vector<std::string>& MatchHelpKeys() {
    static const std::vector<std::string> keys = {"HINT_START", "HINT_VILLAGE", "HELP",   "NEXT",
                                                  "HELP_TITLE", "HELP_1",       "HELP_2", "HELP_3"};
    return keys;
}

GameObject* BuildHintPanel(Transform* hud) {
    GameObject* panel = GameObject::Create("HintPanel", hud);
    auto* rt = panel->AddComponent<RectTransform>();
    rt->SetAnchors({0.5f, 0.62f}, {0.5f, 0.62f});  // between the emote button and the pickup list
    rt->sizeDelta = {600.0f, 56.0f};
    panel->AddComponent<Image>()->color = kStrip;
    Text* t = MakeText(panel->transform(), "Text", "", {0.5f, 0.5f}, {590, 52}, {0, 0}, 20);
    t->color = kGold;
    panel->SetActive(false);
    return panel;
}

HintManagement* AddHintArea(Scene& scene, GameObject* panel, const Vector3& at, float radius, const std::string& key) {
    GameObject* area = scene.CreateGameObject("Hint_" + key);
    area->SetActive(false);  // wired before it wakes
    area->SetLayer(2);       // "Ignore Raycast": shots and sight pass through it
    area->transform()->SetPosition(at);
    auto* sphere = area->AddComponent<SphereCollider>();
    sphere->SetRadius(radius);
    sphere->SetIsTrigger(true);
    auto* hint = area->AddComponent<HintManagement>();
    hint->message = TextOf(key);  // until the tables are read as the area wakes
    hint->messageKey = key;
    hint->InfoUI = panel;
    area->SetActive(true);
    return hint;
}

Tutorial* BuildHelpPages(Transform* hud) {
    GameObject* root = MakePanel(hud, "HelpPages", true);
    auto* tutorial = root->AddComponent<Tutorial>();
    for (int k = 0; k < kHelpPages; ++k) {
        GameObject* page = MakePanel(root->transform(), "Page" + std::to_string(k), false, 0.0f, kStrip);
        MakeLocalizedText(page->transform(), "Title", "HELP_TITLE", {0.5f, 0.75f}, {700, 70}, {0, 0}, 44)->color = kGold;
        // Pages count from 0 but keys from 1: Page0 shows HELP_1 and Page2 shows HELP_3.
        MakeLocalizedText(page->transform(), "Text", "HELP_" + std::to_string(k + 1), {0.5f, 0.5f}, {900, 160}, {0, 0},
                          28);
        // Groups are added in creation order, so help[0] belongs to Page0.
        tutorial->help.emplace_back(page->AddComponent<CanvasGroup>());
    }
    // The button keeps a Ref instead of the raw pointer, so a press after the Tutorial is
    // destroyed does nothing.
    Ref<Tutorial> ref(tutorial);
    Button* next = MakeLocalizedButton(root->transform(), "NextButton", "NEXT", [ref] {
        if (ref) ref->next();
    }, {0.5f, 0.2f}, {240, 64});
    tutorial->nextButton = next->gameObject();
    // Starts hidden; the Tutorial gets hold of it through nextButton.
    next->gameObject()->SetActive(false);
    return tutorial;
}

NameTagBoard* BuildNameTags(Transform* hud) {
    GameObject* root = MakePanel(hud, "NameTags", true);
    root->transform()->SetAsFirstSibling();  // under every control
    auto* board = root->AddComponent<NameTagBoard>();
    board->tagTemplate = NameTagTemplate();
    return board;
}

MapMasurePoint* AddMapMeasurePoint(Scene& scene, const std::string& name, const Vector3& at) {
    GameObject* go = scene.CreateGameObject("MapPoint_" + name);
    go->transform()->SetPosition(at);
    auto* point = go->AddComponent<MapMasurePoint>();
    point->scale = kMeasurePointScale;
    return point;
}

}  // namespace content
