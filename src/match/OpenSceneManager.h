#pragma once
// OpenSceneManager: buttons that open a scene by name.
#include <string>

#include "platform/core/Core.h"

class OpenSceneManager : public Behaviour {
public:
    void OpenScene(const std::string& name) { SceneManager::LoadScene(name); }
};
