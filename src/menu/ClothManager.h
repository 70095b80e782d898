/*
 * Declares an outfit switcher in which a slot is a list of scene objects and an index picks the
 * one left active.
 */
#pragma once
// ClothManager: the older outfit component: fixed arrays of pieces with bare-body fallbacks, and a
// random outfit.
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Button.h"

class ClothManager : public Behaviour {
public:
    std::vector<Ref<GameObject>> Bags, Jackets, Pants, Shoes, Head, HatsHelmet, Mask;
    // Body parts shown while no piece covers them; each may be left unset.
    Ref<GameObject> M_Head, M_Body, M_Lags, M_Foot;
    Ref<Button> BagButton;
    bool RandomCloth = false;
    int Bag = -1;
    // Index last worn per slot, with -1 until a piece has been chosen.
    int JacketID = -1, PantID = -1, ShoesID = -1, HeadID = -1, HELMET = -1;
    // The HatsHelmet entry that RemoveHelmet goes back to.
    int OldHair = 3;

    void Start() override;
    void SetHead(int i);
    void SetJackets(int i);
    void SetPants(int i);
    void SetShoes(int i);
    void SetHatsHelment(int i);
    void SetBag(int i);
    void SetMask(int i);
    void RemoveHelmet();
    void RandCloth();

private:
    static void ShowOnly(std::vector<Ref<GameObject>>& list, int i);
    static void WearOrBare(std::vector<Ref<GameObject>>& list, const Ref<GameObject>& bare, int i, int& id);
};
