#pragma once
// WeaponItemSpawner: collects the loot spawn points into a k-d tree and puts loot on each.
#include <vector>

#include "bots/KdTree.h"
#include "platform/core/Core.h"

class WeaponItemSpawner : public Behaviour {
public:
    /// Spawn points (3D mode); searched by the match controller and the bots.
    KdTree<Transform> itemPlacer{false};
    /// Loot templates (weapons, pickups or groups of them).
    std::vector<PrefabRef> items;
    bool SpawnItem = true;

    void Start() override;
};
