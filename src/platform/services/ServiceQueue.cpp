/*
 * Holds posted functions with a due time and runs them from the frame start. The constructor
 * registers the queue with the engine and the destructor takes it out again, so the engine must
 * still exist then.
 */
#include "platform/services/ServiceQueue.h"

#include <algorithm>

#include "platform/core/Time.h"

ServiceQueue::ServiceQueue(Engine& engine) : engine_(&engine) { engine_->AddModule(this); }

ServiceQueue::~ServiceQueue() { engine_->RemoveModule(this); }

void ServiceQueue::Post(double delaySeconds, std::function<void()> fn) {
    if (!fn) return;
    items_.push_back({engine_->clock().realTime + Time::ToTicks(std::max(0.0, delaySeconds)), nextSequence_++, std::move(fn)});
}

// Due items leave items_ before the first one runs, because a function that posts would otherwise
// change the vector during the loop. With due times 120, 100, 100 and sequences 3, 4, 5 the order
// is 4, 5, 3.
void ServiceQueue::RunDue() {
    const int64_t now = engine_->clock().realTime;
    std::vector<Item> due;
    for (auto it = items_.begin(); it != items_.end();) {
        if (it->dueTicks <= now) {
            due.push_back(std::move(*it));
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
        return a.dueTicks != b.dueTicks ? a.dueTicks < b.dueTicks : a.sequence < b.sequence;
    });
    // A completion may post more work; that waits for its own due time.
    for (auto& item : due) item.fn();
}
