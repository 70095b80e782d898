/*
 * Keeps a fixed pool of kill lines, so a kill never creates a new row. Start copies the template
 * into hidden rows; addFeed then shows and fills one of them, and only logs while the pool is
 * empty.
 */
#include "match/Killer.h"

namespace {
constexpr int kRows = 7;
}  // namespace

void Killer::Start() {
    if (!keelFeedObj) return;
    Transform* parent = keelFeedObj->transform()->parent();
    for (int i = 0; i < kRows; ++i) {
        GameObject* row = Object::Instantiate(keelFeedObj.get(), parent);
        if (!row) break;
        row->SetActive(false);
        KillFeed.emplace_back(row->GetComponent<KillFEED>());
    }
}

void Killer::addFeed(const std::string& name1, const std::string& name2, int weaponID, const Color& c1,
                     const Color& c2, bool useColor) {
    Debug::Log("kill: ", name1, " -> ", name2, " weapon ", weaponID);
    KillFEED* row = nullptr;
    for (const auto& r : KillFeed)
        if (r && !r->gameObject()->activeSelf()) {
            row = r.get();
            break;
        }
    // With no hidden row left, the last created row is overwritten with the new kill.
    if (!row && !KillFeed.empty()) row = KillFeed.back().get();
    if (!row) return;
    // Showing the row first lets it start its hide timer.
    row->gameObject()->SetActive(true);
    row->set(name1, name2, weaponID, c1, c2, useColor);
}
