#include "content/ui/HouseAdLayout.h"

#include "ads/MyadLoader.h"
#include "content/ui/MenuWidgets.h"
#include "content/ui/UiBuild.h"
#include "menu/MainMenuV8.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

namespace content {

namespace {
constexpr int kUiLayer = 5;
const Vector2 kPictureSize(720.0f, 405.0f);  // 16:9, the house adverts' shape
const Color kFrame(0.95f, 0.62f, 0.1f, 1.0f);
const Color kCloseColor(0.85f, 0.3f, 0.2f, 1.0f);
}  // namespace

MyadLoader* BuildHouseAdvert(Scene& scene, MainMenuV8& menu) {
    auto* loader = scene.CreateGameObject("HouseAdLoader")->AddComponent<MyadLoader>();
    // The picture's object is what the loader shows: the frame and the close button are its children.
    GameObject* advert = GameObject::Create("HouseAdvert", menu.transform());
    advert->SetLayer(kUiLayer);
    RectTransform::Ensure(advert)->Place({0.5f, 0.5f}, kPictureSize);
    GameObject* frame = GameObject::Create("Frame", advert->transform());
    frame->SetLayer(kUiLayer);
    RectTransform::Ensure(frame)->Stretch(-6.0f);
    Image* frameImage = frame->AddComponent<Image>();
    frameImage->color = kFrame;
    frameImage->raycastTarget = false;
    frame->transform()->SetAsFirstSibling();
    GameObject* picture = GameObject::Create("Picture", advert->transform());
    picture->SetLayer(kUiLayer);
    RectTransform::Ensure(picture)->Stretch();
    auto* image = picture->AddComponent<RawImage>();
    Ref<GameObject> ref(advert);
    Button* close = MakeButton(advert->transform(), "HouseAdClose", "X", [ref] {
        if (ref) ref->SetActive(false);
    }, {1.0f, 1.0f}, {56, 56}, {20, 20});
    close->GetComponent<Image>()->color = kCloseColor;
    loader->image = image;
    loader->holder = advert;
    advert->SetActive(false);
    return loader;
}

}  // namespace content
