/*
 * Builds the leaderboard panel entirely in code. Open logs the boards, replaces a panel already in
 * the scene, then creates a canvas with one column per board: a title and up to ten ranked rows.
 * Ranks come from each entry's place in the list, so the caller must pass entries already sorted.
 * The root object carries both the canvas and this component, so Close takes the whole panel down
 * by destroying that one object.
 */
#include "platform/services/LeaderboardScreen.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
constexpr int kUiLayer = 5;
constexpr int kSortOrder = 900;  // above the game's own interface
constexpr size_t kRowsShown = 10;
constexpr float kRowHeight = 40.0f;
constexpr float kColumnWidth = 460.0f;
const Color kBackdrop(0.04f, 0.06f, 0.1f, 0.94f);
const Color kCloseColor(0.85f, 0.3f, 0.2f, 1.0f);

Text* AddText(Transform* parent, const std::string& name, const std::string& text, Vector2 anchor, Vector2 size,
              Vector2 position, int fontSize, TextAnchor align) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    RectTransform::Ensure(go)->Place(anchor, size, position, anchor);
    Text* t = go->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = fontSize;
    t->alignment = align;
    // Labels take no pointer hits, so the CLOSE caption does not cover the button it sits on.
    t->raycastTarget = false;
    return t;
}
}  // namespace

GameObject* LeaderboardScreen::Open(const std::vector<Board>& boards) {
    for (const Board& b : boards) {
        Debug::Log("leaderboard ", b.title, ": ", b.entries.size(), " entries");
        for (size_t i = 0; i < b.entries.size() && i < kRowsShown; ++i)
            Debug::Log("  ", i + 1, ". ", b.entries[i].player, " ", b.entries[i].score);
    }
    // The check comes after the logging above, so a headless run still leaves the boards in the
    // log.
    Engine* engine = Engine::TryCurrent();
    if (!engine || engine->headless()) return nullptr;
    if (GameObject* old = GameObject::Find("LeaderboardScreen")) Object::Destroy(old);

    GameObject* root = GameObject::Create("LeaderboardScreen");
    root->SetLayer(kUiLayer);
    root->AddComponent<Canvas>()->sortOrder = kSortOrder;
    root->AddComponent<CanvasScaler>();
    RectTransform::Ensure(root);
    auto* screen = root->AddComponent<LeaderboardScreen>();
    GameObject* panel = GameObject::Create("Panel", root->transform());
    panel->SetLayer(kUiLayer);
    RectTransform::Ensure(panel)->Stretch(40.0f);
    panel->AddComponent<Image>()->color = kBackdrop;

    // Centres the row of columns on the panel: two boards sit at x = -230 and 230, a single one at
    // 0. With no boards the value goes unused, because the loop does not run.
    const float firstX = -kColumnWidth * 0.5f * static_cast<float>(boards.size() - 1);
    for (size_t c = 0; c < boards.size(); ++c) {
        const float x = firstX + kColumnWidth * static_cast<float>(c);
        AddText(panel->transform(), "Title", boards[c].title, {0.5f, 0.88f}, {kColumnWidth, 60}, {x, 0}, 40,
                TextAnchor::MiddleCenter);
        const auto& entries = boards[c].entries;
        if (entries.empty())
            AddText(panel->transform(), "Empty", "-", {0.5f, 0.75f}, {kColumnWidth, kRowHeight}, {x, 0}, 28,
                    TextAnchor::MiddleCenter);
        for (size_t i = 0; i < entries.size() && i < kRowsShown; ++i) {
            // Rows go downwards from the shared 0.75 anchor: the first at 0, the tenth at -360.
            const float y = -kRowHeight * static_cast<float>(i);
            // Name and score use the same box, one aligned left and the other right, so they read
            // as a single line.
            AddText(panel->transform(), "Row", std::to_string(i + 1) + ".  " + entries[i].player, {0.5f, 0.75f},
                    {kColumnWidth - 60, kRowHeight}, {x - 30, y}, 28, TextAnchor::MiddleLeft);
            AddText(panel->transform(), "Score", std::to_string(entries[i].score), {0.5f, 0.75f},
                    {kColumnWidth - 60, kRowHeight}, {x - 30, y}, 28, TextAnchor::MiddleRight);
        }
    }
    GameObject* close = GameObject::Create("Close", panel->transform());
    close->SetLayer(kUiLayer);
    RectTransform::Ensure(close)->Place({0.5f, 0.1f}, {220, 64});
    close->AddComponent<Image>()->color = kCloseColor;
    // The listener holds a Ref and tests it before use, so a click that arrives after the screen
    // is gone does nothing.
    Ref<LeaderboardScreen> ref(screen);
    close->AddComponent<Button>()->AddListener([ref] {
        if (ref) ref->Close();
    });
    AddText(close->transform(), "Text", "CLOSE", {0.5f, 0.5f}, {220, 64}, {0, 0}, 26, TextAnchor::MiddleCenter);
    return root;
}

void LeaderboardScreen::Close() { Object::Destroy(gameObject()); }
