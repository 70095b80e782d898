#include "menu/MyCustomTab.h"

void MyCustomTab::Start() { clicked(J); }

void MyCustomTab::clicked(int i) {
    for (size_t k = 0; k < TabFrame.size(); ++k) {
        if (TabFrame[k]) TabFrame[k]->SetActive(false);
        if (k < TabView.size() && TabView[k]) TabView[k]->SetActive(false);
    }
    // Pages beyond the frames are hidden too, so that no stale page stays open.
    for (size_t k = TabFrame.size(); k < TabView.size(); ++k)
        if (TabView[k]) TabView[k]->SetActive(false);
    if (i >= 0 && static_cast<size_t>(i) < TabView.size() && TabView[i]) TabView[i]->SetActive(true);
    if (i >= 0 && static_cast<size_t>(i) < TabFrame.size() && TabFrame[i]) TabFrame[i]->SetActive(true);
    J = i;
}
