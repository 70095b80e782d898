#pragma once
// The characters' looks: 25 character models on the humanoid rig (height, build, skin and hair),
// outfit pieces per group as code-built meshes on the bones, gear (helmets, bags, parachute) on
// attach points, and hit colliders on the body parts.
#include <string>
#include <vector>

#include "content/templates/CharacterModel.h"
#include "platform/core/Core.h"

namespace content {

/// One character look: proportions, colours and the outfit it starts in (piece indices).
struct CharacterLook {
    std::string name;
    float height = 1.8f;   // metres, feet to the top of the head
    float build = 1.0f;    // widths (shoulders, hips, limbs) relative to the average
    Color skin;
    Color hair;
    int shirt = 0, pants = 0, shoes = 0, head = 0, cap = 0;
};

/// Number of character looks.
constexpr int kCharacterCount = 25;
/// The looks, by character id 0..24.
const std::vector<CharacterLook>& CharacterLooks();
/// Names of the pieces of an outfit group, by index (the pieces' object names).
const std::vector<std::string>& OutfitPieceNames(OutfitGroup group);

struct CharacterBuildOptions {
    /// Hit colliders on the body parts (hips, chest, head, arms, legs), with this tag and layer.
    bool colliders = true;
    std::string colliderTag = "Untagged";
    /// Layer of every object of the model (8 for the player, 10 for bots).
    int layer = 0;
    /// Gear holders with the helmets, bags, parachute and masks.
    bool gear = true;
};

/// Builds character `characterId` under `root` (the rig's bones become children of root, feet at
/// its origin, facing +z) and adds the CharacterModel describing it. An id out of range logs a
/// warning and builds character 0.
CharacterModel* BuildCharacterModel(GameObject& root, int characterId, const CharacterBuildOptions& options = {});

/// The template of one character model for the outfit code's model lists: root "Character<id>"
/// with its CharacterModel, gear holders, and a disabled Animator that only carries the avatar.
const PrefabRef& CharacterTemplate(int characterId);

}  // namespace content
