#pragma once
// Killer: the kill feed: seven rows made from a template, filled one per kill.
#include <string>
#include <vector>

#include "match/KillFEED.h"

class Killer : public Behaviour {
public:
    /// Row template (an inactive object made from a prefab).
    Ref<GameObject> keelFeedObj;
    /// The rows, in creation order.
    std::vector<Ref<KillFEED>> KillFeed;

    void Start() override;
    /// One kill line: the first hidden row, or the last row when all are shown.
    void addFeed(const std::string& name1, const std::string& name2, int weaponID, const Color& c1, const Color& c2,
                 bool useColor);
};
