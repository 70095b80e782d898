#pragma once
// MyadLoader: shows one house advert: the first picture of the remote list not shown before on this
// installation (each is shown once), a few seconds after the menu starts.
#include <string>

#include "ads/HouseAdList.h"
#include "platform/core/Core.h"
#include "platform/ui/RawImage.h"

class MyadLoader : public Behaviour {
public:
    myAd data;
    Ref<RawImage> image;
    /// What is shown with the picture (its frame and close button); the image's own object when unset.
    Ref<GameObject> holder;
    /// Host of the list (from the settings' "endpoints.houseAdsHost" when empty).
    std::string host;
    /// Seconds after start before the list is fetched.
    float startDelay = 5.0f;

    void Start() override;
    /// Whether the routine has finished (shown, or nothing to show).
    bool finished() const { return finished_; }

private:
    Routine Load();
    GameObject* Shown() const;
    bool finished_ = false;
};
