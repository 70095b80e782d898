#pragma once
// CharacterModel: what one built character model offers the outfit and weapon code: its attach
// points (named children on the bones), its outfit pieces by group (one shown per group), the
// helmets and bags by level, and the holders that carry gear from one model to the next.
#include <array>
#include <memory>
#include <vector>

#include "platform/anim/Avatar.h"
#include "platform/core/Core.h"

/// Outfit groups in the order the piece arrays are kept.
enum class OutfitGroup : int { Shirts = 0, Pants, Shoes, Head, Cap, Mask, Count };

class CharacterModel : public Behaviour {
public:
    /// Index of the look (0..24) the model was built with.
    int characterId = 0;
    /// The rig's bone mapping with its rest poses (bone names are those of the model's children).
    std::shared_ptr<const Avatar> avatar;

    // Attach points, named as the children they are.
    Ref<Transform> Pistol_Holder;   // right hip, muzzle down
    Ref<Transform> Rfile_Holder;    // back, muzzle up over the right shoulder
    Ref<Transform> RFile_Holder2;   // back, muzzle up over the left shoulder
    Ref<Transform> RightHand_Pos;   // palm of the right hand
    Ref<Transform> RightPol;        // behind the right elbow (pole of the arm solver)
    Ref<Transform> GunHolder;       // where a held weapon sits, in the right hand
    Ref<Transform> Perachute;       // top of the back
    Ref<Transform> BagPos;          // middle of the back
    Ref<Transform> HelmetPos;       // top of the head
    Ref<Transform> maskPos;         // front of the face

    /// Gear holders (children of the points above until the outfit code moves them), when built.
    Ref<Transform> PerachuteObj;
    Ref<Transform> BagObj;
    Ref<Transform> HelmetObj;
    Ref<Transform> MaskOBJ;
    /// The parachute model under PerachuteObj (hidden until the fall).
    Ref<GameObject> PerachuteModel;
    /// Bag and helmet models by level 0..2 (all hidden at first).
    std::vector<Ref<GameObject>> Bag;
    std::vector<Ref<GameObject>> Helmet;
    /// The hair piece this look wears when no helmet or cap hides it.
    Ref<GameObject> DefaultHair;

    /// Outfit pieces per group (OutfitGroup order); every piece is one object to show or hide.
    std::array<std::vector<Ref<GameObject>>, static_cast<size_t>(OutfitGroup::Count)> pieces;

    std::vector<Ref<GameObject>>& Group(OutfitGroup g) { return pieces[static_cast<size_t>(g)]; }
    const std::vector<Ref<GameObject>>& Group(OutfitGroup g) const { return pieces[static_cast<size_t>(g)]; }

    /// Shows piece `index` of the group and hides the others; an index out of range hides them all.
    void ShowPiece(OutfitGroup g, int index) {
        auto& group = Group(g);
        for (size_t k = 0; k < group.size(); ++k)
            if (group[k]) group[k]->SetActive(static_cast<int>(k) == index);
    }
    /// Index of the first shown piece of the group, or -1.
    int ShownPiece(OutfitGroup g) const {
        const auto& group = Group(g);
        for (size_t k = 0; k < group.size(); ++k)
            if (group[k] && group[k]->activeSelf()) return static_cast<int>(k);
        return -1;
    }
};
