#pragma once
// VerticalLayoutGroup: stacks the active children of its object from the top down, each at its own
// height, `spacing` apart (a kill feed, a list of rows).
#include "platform/core/Behaviour.h"

class VerticalLayoutGroup : public Behaviour {
public:
    float spacing = 4.0f;
    float paddingTop = 0.0f;
    float paddingLeft = 0.0f;

    void LateUpdate() override;
    /// Places the children now.
    void Arrange();
};
