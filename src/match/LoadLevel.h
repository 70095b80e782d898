#pragma once
// LoadLevel: buttons that open the menu or the start-up scene.
#include "platform/core/Core.h"

class LoadLevel : public Behaviour {
public:
    void PlayButton() { SceneManager::LoadScene(1); }
    void ReturnButton() { SceneManager::LoadScene(0); }
};
