#pragma once
// OfferwallScreen: the local offerwall's full-screen wall: a few offers whose buttons pay into the
// service's balance, and a close button. Headless only logged.
#include "platform/core/Core.h"
#include "platform/services/OfferwallService.h"

class LocalOfferwallService;

class OfferwallScreen : public Behaviour {
public:
    static GameObject* Open(LocalOfferwallService* service, const PlacementPtr& placement);
    void Close();
    void OnDestroy() override;

private:
    LocalOfferwallService* service_ = nullptr;
    PlacementPtr placement_;
    bool closed_ = false;
};
