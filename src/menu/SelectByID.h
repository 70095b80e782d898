#pragma once
// SelectByID: shows exactly one of its objects, chosen by index.
#include <vector>

#include "platform/core/Core.h"

class SelectByID : public Behaviour {
public:
    std::vector<Ref<GameObject>> Objs;

    void Start() override;
    /// Shows entry id and hides every other entry.
    void Select(int id);
};
