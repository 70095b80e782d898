/*
 * Shows entry 0 first; an out-of-range index hides all.
 */
#include "menu/SelectByID.h"

void SelectByID::Start() { Select(0); }

void SelectByID::Select(int id) {
    for (size_t k = 0; k < Objs.size(); ++k)
        if (Objs[k]) Objs[k]->SetActive(static_cast<int>(k) == id);
}
