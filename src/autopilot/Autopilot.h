#pragma once
// Autopilot: plays the human player's part by pressing what a player would press. For now it
// walks through the menus: it taps the buttons a player taps to start a match, to answer the advert
// offer and to go back to the lobby. It never calls game internals.
#include <string>
#include <vector>

#include "platform/core/Core.h"

class Button;

class Autopilot : public Behaviour {
public:
    /// Seconds a "human" takes to react to a button appearing (real time).
    float reactionTime = 0.8f;
    /// Buttons it taps, in order of preference, whenever one is visible and interactable.
    std::vector<std::string> buttons = {"PlayButton", "AdWatchButton", "AdCloseButton", "JumpButton",
                                        "OpenButton",  "PickupButton",  "LobbyButton",   "AdClose"};

    /// Buttons it taps once in each scene that shows them, before any of `buttons` ("Row/Name" names a
    /// button by its parent too: the menu's tab rows reuse their buttons' names).
    std::vector<std::string> onceButtons;

    void Update() override;

    /// Creates the autopilot on an object that survives scene loads; in the menu it picks the mode
    /// and difficulty tabs given (0 battle royale / easy).
    static Autopilot* Install(int mode = 0, int difficulty = 0);

private:
    /// Finds the buttons named in `buttons` in one pass over the loaded scenes' buttons (active or not).
    void LookUpButtons();
    /// The first found object of that name that is active now, as Find would give it.
    Button* ActiveButton(size_t index) const;
    bool ScenesChanged() const;
    /// `onceButtons` or `buttons` differ from the names `found_` was looked up for.
    bool NamesChanged() const;

    std::string waitingFor_;
    float seenAt_ = -1.0f;
    /// `onceButtons` then `buttons`.
    std::vector<std::string> AllNames() const;
    std::vector<bool> tappedOnce_;                     // per entry of `onceButtons`, in this scene
    std::vector<std::vector<Ref<GameObject>>> found_;  // per entry of AllNames()
    std::vector<std::string> foundFor_;                // the names `found_` was looked up for
    std::vector<std::pair<const Scene*, int>> scenes_; // the loaded scenes at the last look-up
    float lookedUpAt_ = 0.0f;
    size_t objectsAtLookUp_ = 0;
};
