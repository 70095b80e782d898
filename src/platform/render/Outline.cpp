/*
 * Keeps a list of outlines, which join at most once when enabled and leave when disabled or
 * destroyed. Active returns that list itself, not a copy.
 */
#include "platform/render/Outline.h"

#include <algorithm>

namespace {
// Built on first use, so it does not depend on static initialisation order.
std::vector<Outline*>& List() {
    static std::vector<Outline*> list;
    return list;
}
}  // namespace

void Outline::OnEnable() {
    auto& l = List();
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void Outline::OnDisable() {
    auto& l = List();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void Outline::OnDestroy() { OnDisable(); }

const std::vector<Outline*>& Outline::Active() { return List(); }
