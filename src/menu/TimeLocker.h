#pragma once
// TimeLocker: a lock over some content that a watched advert opens for 60 minutes.
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/UiEvent.h"

class adManager;

class TimeLocker : public Behaviour {
public:
    Ref<adManager> myAd;
    std::string ID = "lock1";
    /// Run when the lock stays closed at start.
    UiEvent<> onFailed;

    void Start() override;
    /// The lock's advert button.
    void StartVideo();
    std::string TimeKey() const { return ID + "T"; }

private:
    Routine Video();
};
