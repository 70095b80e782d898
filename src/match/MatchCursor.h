#pragma once
// MatchCursor: who owns the pointer during a match. A mouse player's cursor is captured for looking
// while playing and let go whenever an interface with buttons is open (pause, rewards, adverts,
// inventory) or the full map shows; the touch controls appear once the screen is touched (or when
// the "TouchControls" setting asks for them).
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/CanvasGroup.h"

class MapController;
class Graphic;

class MatchCursor : public Behaviour {
public:
    /// The touch controls' groups (hidden for mouse players).
    std::vector<Ref<CanvasGroup>> touchControls;
    /// The minimap's own tap area (the full map for fingers and a free pointer).
    Ref<Graphic> mapTapArea;
    /// Frames between looks for open interfaces.
    int checkEvery = 5;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    /// Whether an interface with buttons (outside the minimap and the touch controls) is open now.
    static bool InterfaceOpen();

private:
    Ref<MapController> map_;
    bool interfaceOpen_ = false;
    int frame_ = 0;
};
