#include "content/ui/StoreTile.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace content {

namespace {
constexpr int kUiLayer = 5;
constexpr float kPriceHeight = 28.0f;
const Color kTileBack(0.16f, 0.2f, 0.28f, 1.0f);
const Color kFrame(0.95f, 0.62f, 0.1f, 1.0f);

GameObject* Child(Transform* parent, const char* name) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    RectTransform::Ensure(go);
    return go;
}
}  // namespace

const PrefabRef& StoreTileTemplate() {
    static const PrefabRef prefab = Prefab::Make("StoreTile", [](GameObject& root) {
        root.SetLayer(kUiLayer);
        RectTransform::Ensure(&root)->sizeDelta = {kStoreTileSize, kStoreTileSize};
        // Selected frame behind everything, a little larger than the tile.
        GameObject* frame = Child(root.transform(), "SFrame");
        RectTransform::Ensure(frame)->Stretch(-4.0f);
        frame->AddComponent<Image>()->color = kFrame;
        frame->SetActive(false);
        GameObject* button = Child(root.transform(), "button");
        RectTransform::Ensure(button)->Stretch();
        button->AddComponent<Image>()->color = kTileBack;
        button->AddComponent<Button>();
        GameObject* icon = Child(button->transform(), "icomn");
        RectTransform::Ensure(icon)->Place({0.5f, 0.5f}, {kStoreTileSize - 20, kStoreTileSize - kPriceHeight - 12},
                                           {0, kPriceHeight * 0.5f});
        Image* img = icon->AddComponent<Image>();
        img->preserveAspect = true;
        img->raycastTarget = false;
        GameObject* price = Child(button->transform(), "priceText");
        RectTransform::Ensure(price)->Place({0.5f, 0.0f}, {kStoreTileSize, kPriceHeight}, {0, kPriceHeight * 0.5f + 2});
        Text* t = price->AddComponent<Text>();
        t->fontSize = 20;
        t->alignment = TextAnchor::MiddleCenter;
        t->raycastTarget = false;
        GameObject* flash = Child(root.transform(), "ClickFrame");
        RectTransform::Ensure(flash)->Stretch();
        Image* f = flash->AddComponent<Image>();
        f->color = Color(1, 1, 1, 0);
        f->raycastTarget = false;
    });
    return prefab;
}

}  // namespace content
