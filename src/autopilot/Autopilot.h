#pragma once
// Autopilot: plays the human player's part by pressing what a player would press. For now it
// walks through the menus: it taps the buttons a player taps to start a match, to answer the advert
// offer and to go back to the lobby. It never calls game internals.
#include <string>
#include <vector>

#include "platform/core/Core.h"

class Autopilot : public Behaviour {
public:
    /// Seconds a "human" takes to react to a button appearing (real time).
    float reactionTime = 0.8f;
    /// Buttons it taps, in order of preference, whenever one is visible and interactable.
    std::vector<std::string> buttons = {"PlayButton", "AdWatchButton", "AdCloseButton"};

    void Update() override;

    /// Creates the autopilot on an object that survives scene loads.
    static Autopilot* Install();

private:
    std::string waitingFor_;
    float seenAt_ = -1.0f;
};
