#include "content/scenes/GroundStart.h"

#include "match/GameController.h"

void GroundStart::Start() {
    if (controller) controller->PlayerJumped = true;
}
