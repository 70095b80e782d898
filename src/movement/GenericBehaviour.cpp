/*
 * Gives a behaviour its hub reference and a non-zero code.
 */
#include "movement/GenericBehaviour.h"

#include <typeinfo>

#include "movement/BasicBehaviour.h"
#include "platform/anim/Animator.h"

void GenericBehaviour::Awake() {
    speedFloat = Animator::StringToHash("Speed");
    if (!behaviourManager) behaviourManager = GetComponent<BasicBehaviour>();
    // A preset code is kept; otherwise typeid sees the concrete subclass, so the hash differs from
    // the base's.
    if (behaviourCode == 0) {
        behaviourCode = Animator::StringToHash(typeid(*this).name());
        if (behaviourCode == 0) behaviourCode = 1;  // 0 means "no behaviour" to the hub's lock
    }
}
