#pragma once
// KillFEED: one row of the kill feed: killer, weapon icon, victim; hides itself after 4 seconds.
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class KillFEED : public Behaviour {
public:
    std::vector<SpritePtr> GunSprite;
    SpritePtr ZoneICON;
    Ref<Text> name1;
    Ref<Text> name2;
    Ref<Image> Gun;

    /// Fills the row and shows it; when useColor the names take colours c1 and c2.
    void set(const std::string& n1, const std::string& n2, int weaponID, const Color& c1, const Color& c2,
             bool useColor);

private:
    Routine HideLater();
};
