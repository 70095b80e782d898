#include "match/BotCensus.h"

#include "bots/AIController.h"
#include "match/GameController.h"

namespace {
// Outside a match the controller is looked for again this often (frames), in case a scene was
// replaced by a new one at the same address.
constexpr int kLookAgainFrames = 60;
}  // namespace

int BotCensus::Count(const GameController& gc) {
    int n = 0;
    for (const Ref<AIController>& ref : gc.enemy) {
        const AIController* bot = ref.get();
        if (bot && bot->gameObject()->activeInHierarchy() && bot->HEALTH >= 0.0f) ++n;
    }
    return n;
}

int BotCensus::ActiveBots() {
    static Ref<GameController> controller;
    static const Scene* scene = nullptr;
    const Scene* active = SceneManager::GetActiveScene();
    if (active != scene || (!controller && Time::frameCount() % kLookAgainFrames == 0)) {
        scene = active;
        controller = Object::FindObjectOfType<GameController>();
    }
    const GameController* gc = controller.get();
    return gc ? Count(*gc) : 0;
}
