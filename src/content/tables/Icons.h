#pragma once
// Icons: the HUD and menu pictures, drawn in code (white shapes on transparent, to be tinted by
// the image colour; rank badges in their tier colours), made once per name and shared.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Sprite.h"

namespace content {

class Icons {
public:
    /// Side of every icon in pixels.
    static constexpr int kSize = 128;

    /// The icon with this name (see Names), made on first use; an unknown name logs a warning and
    /// gives the magenta placeholder.
    static SpritePtr Get(std::string_view name);
    /// Every icon name: "fire", "aim", "jump", "crouch", "reload", "slot1".."slot3", "aidkit",
    /// "camera", "pause", "car_enter", "car_exit", "aura", "zone", "pistol", "smg", "rifle",
    /// "shotgun", "sniper", "rank1".."rank10".
    static const std::vector<std::string>& Names();

    static SpritePtr Fire() { return Get("fire"); }
    static SpritePtr Aim() { return Get("aim"); }
    static SpritePtr Jump() { return Get("jump"); }
    static SpritePtr Crouch() { return Get("crouch"); }
    static SpritePtr Reload() { return Get("reload"); }
    /// Weapon slot 1..3.
    static SpritePtr WeaponSlot(int slot) { return Get("slot" + std::to_string(slot)); }
    static SpritePtr AidKit() { return Get("aidkit"); }
    static SpritePtr Camera() { return Get("camera"); }
    static SpritePtr Pause() { return Get("pause"); }
    static SpritePtr CarEnter() { return Get("car_enter"); }
    static SpritePtr CarExit() { return Get("car_exit"); }
    static SpritePtr Aura() { return Get("aura"); }
    static SpritePtr Zone() { return Get("zone"); }
    /// Rank badge 1..10 (clamped).
    static SpritePtr RankBadge(int rank);
};

}  // namespace content
