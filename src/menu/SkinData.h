#pragma once
// SkinData: the attach points of one character model (weapon holders, hand, parachute, bag, helmet, mask).
#include "platform/core/Core.h"

class SkinData : public Behaviour {
public:
    Ref<Transform> Pistol_Holder;
    Ref<Transform> Rfile_Holder;
    Ref<Transform> RFile_Holder2;
    Ref<Transform> RightHand_Pos;
    Ref<Transform> RightPol;
    Ref<Transform> GunHolder;
    Ref<Transform> Perachute;
    Ref<Transform> BagPos;
    Ref<Transform> HelmetPos;
    Ref<Transform> maskPos;
};
