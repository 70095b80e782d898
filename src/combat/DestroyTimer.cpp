/*
 * Restarts the despawn countdown on every enable, dropping any pending one.
 */
#include "combat/DestroyTimer.h"

#include "platform/core/ObjectPool.h"

void DestroyTimer::OnEnable() {
    CancelInvoke();
    Invoke([this] { ObjectPool::Active().Despawn(gameObject()); }, Time);
}
