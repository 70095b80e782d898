#pragma once
// AdVideoScreen: the local ad service's full-screen advert: a countdown, then the close button
// (a rewarded video closed before its end earns nothing). Headless it runs without drawing and
// closes itself when the countdown ends.
#include "platform/core/Core.h"

class LocalAdMediationService;
class Text;
class GameObject;

class AdVideoScreen : public Behaviour {
public:
    /// Opens the advert in the active scene (persistent across nothing: a scene change ends it as closed).
    static AdVideoScreen* Open(LocalAdMediationService* service, bool interstitial, double seconds, bool closeEarly);

    void Update() override;
    void OnDestroy() override;
    /// The close button: ends the advert; a rewarded video pays only when its countdown is over.
    void Close();
    double remaining() const { return remaining_; }
    bool interstitial() const { return interstitial_; }

private:
    LocalAdMediationService* service_ = nullptr;
    bool interstitial_ = false;
    bool closeEarly_ = false;
    bool done_ = false;
    bool finished_ = false;
    double length_ = 0.0;
    double remaining_ = 0.0;
    Ref<Text> countdown_;
    Ref<GameObject> closeButton_;
};
