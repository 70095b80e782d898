#pragma once
// MyCustomTab: a tab group: one highlight frame and (where present) one page per tab; one is current.
#include <vector>

#include "platform/core/Core.h"

class MyCustomTab : public Behaviour {
public:
    /// Highlight frames, one per tab.
    std::vector<Ref<GameObject>> TabFrame;
    /// Pages, one per tab; may be shorter than TabFrame (tabs without a page).
    std::vector<Ref<GameObject>> TabView;
    /// The current tab (the initial one is set by the scene).
    int J = 0;

    void Start() override;
    /// Makes tab i current: hides every frame and page, then shows frame i and page i where they exist.
    void clicked(int i);
};
