#pragma once
// PurchaseItemPop: the store's purchase dialog offering an item for gold, the second currency or diamonds.
#include <functional>

#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

class PurchaseItemPop : public Behaviour {
public:
    Ref<GameObject> Panel;
    Ref<Image> iconImage;
    Ref<Text> goldCoin, valorCoin, diamond;
    Ref<Button> diamond_Button, goldCoin_Button, valor_Button;

    /// The dialog of the scene (looked up when none has registered).
    static PurchaseItemPop* Instance();

    void Awake() override;
    void OnDestroy() override;
    /// Shows the dialog for one item: its icon, the prices Diamonds x 10 (gold), x 5 (second
    /// currency) and x 1 (diamonds), each button calling only its own handler.
    void reBuild(const SpritePtr& icon, int Diamonds, std::function<void()> diamond_action,
                 std::function<void()> valor_action, std::function<void()> goldCoin_action);
    /// Hides the dialog (its close button).
    void Close();

private:
    static PurchaseItemPop* instance_;
};
