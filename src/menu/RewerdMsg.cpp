#include "menu/RewerdMsg.h"

void RewerdMsg::Show(int killR, int winR, int Kill, int adsGold) {
    transform()->SetAsLastSibling();  // over the match's HUD, whatever was added after the panel
    if (KillR) KillR->SetText("X " + std::to_string(killR));
    if (WinR) WinR->SetText("X " + std::to_string(winR));
    if (AdReward) AdReward->SetText("X " + std::to_string(adsGold));
    if (Total) Total->SetText("X " + std::to_string(killR + winR + adsGold));
    if (KillCount) KillCount->SetText(std::to_string(Kill));
}
