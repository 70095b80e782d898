/*
 * Gathers the loot markers' transforms into itemPlacer, then puts a randomly drawn template on
 * each point. The gathering comes before the SpawnItem test, since the match controller searches
 * the tree even when no loot is spawned.
 */
#include "loot/WeaponItemSpawner.h"

#include "loot/ItemPlacer.h"

void WeaponItemSpawner::Start() {
    for (ItemPlacer* marker : Object::FindObjectsOfType<ItemPlacer>()) {
        itemPlacer.Add(marker->transform());
        marker->Dest();
    }
    if (!SpawnItem) return;
    if (items.empty()) {
        Debug::LogWarning("WeaponItemSpawner: no loot templates; ", itemPlacer.Count(), " spawn points stay empty");
        return;
    }
    Transform* list = GameObject::Create("WeaponList")->transform();
    for (int i = 0; i < itemPlacer.Count(); ++i) {
        const PrefabRef& templ = items[Random::Range(0, static_cast<int>(items.size()))];
        Object::Instantiate(templ, itemPlacer[i]->position(), Quaternion::identity(), list);
    }
}
