#pragma once
// SkinManager: the outfit pieces of one character model by group; exactly one piece of a group is shown.
#include <vector>

#include "platform/core/Core.h"

class SkinManager : public Behaviour {
public:
    std::vector<Ref<GameObject>> Shirts;
    std::vector<Ref<GameObject>> Pants;
    std::vector<Ref<GameObject>> Shoes;
    std::vector<Ref<GameObject>> Head;
    std::vector<Ref<GameObject>> Cap;
    std::vector<Ref<GameObject>> Mask;
    bool forEnemy = false;

    /// Shows `gm` among the group's pieces and hides the rest; when it is not one of them, the
    /// group's first piece is shown instead.
    void Proccess(GameObject* gm, std::vector<Ref<GameObject>>& OBJ);
    void SetShirt(GameObject* gm) { Proccess(gm, Shirts); }
    void SetPant(GameObject* gm) { Proccess(gm, Pants); }
    void SetShoes(GameObject* gm) { Proccess(gm, Shoes); }
    void SetaFace(GameObject* gm) { Proccess(gm, Head); }
    void SetHairCap(GameObject* gm) { Proccess(gm, Cap); }
    /// Mask piece k shown exactly when k == ID (1000 hides them all).
    void SetMask(int ID);
    /// A random piece of each of shirts, pants, shoes, head and cap, in that order (bots).
    void Start1();
};
