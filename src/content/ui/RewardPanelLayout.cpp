/*
 * Lays out the match-end panel as a dark cover with a centred box of label and value lines. The
 * labels are translated by key, while the values start empty and are handed to RewerdMsg, through
 * which they are filled.
 */
#include "content/ui/RewardPanelLayout.h"

#include "content/ui/MenuWidgets.h"
#include "content/ui/UiBuild.h"
#include "match/GameController.h"
#include "menu/RewerdMsg.h"
#include "platform/ui/RectTransform.h"

namespace content {

namespace {
constexpr int kUiLayer = 5;
constexpr float kRowHeight = 54.0f;
constexpr float kLabelWidth = 320.0f;
const Vector2 kBoxSize(640.0f, 540.0f);
const Color kGold(1.0f, 0.82f, 0.25f, 1.0f);

/// One line of the panel: a translated label on the left, the value on the right; returns the value.
Text* Row(Transform* box, const std::string& name, const std::string& key, int row, int fontSize = 30) {
    // Rows run downwards from the top edge of the box: row 0 is at -110, row 3 at -272 and row 4
    // at -326.
    const float y = -110.0f - kRowHeight * static_cast<float>(row);
    Text* label = MakeLocalizedText(box, name + "Label", key, {0.5f, 1.0f}, {kLabelWidth, kRowHeight},
                                    {-130.0f, y}, fontSize);
    label->alignment = TextAnchor::MiddleLeft;
    // Measured from the box's centre line, the label spans -290 to 30 and the value 50 to 250, so
    // they stay 20 units apart.
    Text* value = MakeText(box, name, "", {0.5f, 1.0f}, {200, kRowHeight}, {150.0f, y}, fontSize);
    value->alignment = TextAnchor::MiddleRight;
    return value;
}
}  // namespace

RewerdMsg* BuildRewardPanelLayout(Transform* canvas, GameController* gc) {
    GameObject* panel = MakePanel(canvas, "RewardPanel", false, 0.0f, Color(0, 0, 0, 0.6f));
    auto* msg = panel->AddComponent<RewerdMsg>();
    GameObject* box = GameObject::Create("Box", panel->transform());
    box->SetLayer(kUiLayer);
    RectTransform::Ensure(box)->Place({0.5f, 0.5f}, kBoxSize);
    box->AddComponent<Image>()->color = MenuColors::Panel();
    Transform* b = box->transform();
    MakeLocalizedText(b, "Title", "REWARD1", {0.5f, 1.0f}, {500, 60}, {0, -45}, 38)->color = kGold;
    // Row numbers are given by hand, so a line inserted here means renumbering those below it.
    msg->KillR = Row(b, "KillR", "REWARD_KILLS", 0);
    msg->WinR = Row(b, "WinR", "REWARD_WIN", 1);
    msg->AdReward = Row(b, "AdReward", "REWARD_AD", 2);
    msg->Total = Row(b, "Total", "REWARD_TOTAL", 3, 34);
    msg->Total->color = kGold;
    msg->KillCount = Row(b, "KillCount", "REWARD_KILLCOUNT", 4);
    // With a null or destroyed controller the button stays visible but a press does nothing.
    Ref<GameController> ref(gc);
    MakeButton(b, "LobbyButton", "LOBBY", [ref] {
        if (ref) ref->ClickLobby();
    }, {0.5f, 0.0f}, {240, 64}, {0, 50});
    return msg;
}

}  // namespace content
