#pragma once
// RewerdMsg: the match-result reward panel.
#include "platform/core/Core.h"
#include "platform/ui/Text.h"

class RewerdMsg : public Behaviour {
public:
    Ref<Text> KillR;
    Ref<Text> WinR;
    Ref<Text> KillCount;
    Ref<Text> Total;
    Ref<Text> AdReward;

    /// Fills the panel: kill reward, win reward, kill count and advert bonus, with their total.
    void Show(int killR, int winR, int Kill, int adsGold);
};
