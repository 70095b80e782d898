#pragma once
// The game's sounds, synthesised from noise, envelopes and oscillators when first asked for (no
// sound files ship with the game). Every clip is mono at 22050 Hz (gunshots 44100 Hz) and comes out
// the same on every run.
#include <vector>

#include "platform/audio/AudioClip.h"

namespace content {

/// Every synthesised clip. Loops (seamless end to start): wind, parachute, carIdle, carDrive,
/// musicMenu, musicMatch, skid; everything else plays once.
struct SoundSet {
    // Gunshots per weapon class.
    AudioClipPtr pistolShot, smgShot, rifleShot, sniperShot, shotgunShot;
    AudioClipPtr reload, weaponPickup, weaponDrop;
    // Footsteps per surface.
    AudioClipPtr footstepGrass, footstepConcrete, footstepWood, footstepSand, footstepWater;
    AudioClipPtr pain1, pain2, pain3, death;
    AudioClipPtr splash, swimStroke;
    AudioClipPtr wind, parachute;
    AudioClipPtr carIdle, carDrive, crash, explosion;
    AudioClipPtr uiClick;
    // Count-down before a match starts.
    AudioClipPtr countdown3, countdown2, countdown1, countdownGo;
    // About 25-30 s each.
    AudioClipPtr musicMenu, musicMatch;
    // Bullets striking a car's sheet metal, and a tyre squealing (a loop).
    AudioClipPtr metalHit1, metalHit2, metalHit3, skid;

    /// Every clip, in the order above.
    std::vector<AudioClipPtr> all() const;
    /// The clips that loop.
    std::vector<AudioClipPtr> loops() const;
};

/// The game's set, built on the first call and shared afterwards (safe from any thread).
const SoundSet& Sounds();
/// A freshly built set (identical samples each time; does not touch the game's random sequence).
SoundSet BuildSounds();

}  // namespace content
