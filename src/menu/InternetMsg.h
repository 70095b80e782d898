#pragma once
// InternetMsg: a panel picture downloaded from the web at start (shown once it has arrived).
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/RawImage.h"

class InternetMsg : public Behaviour {
public:
    Ref<RawImage> image;
    /// Address of the picture (PNG), set in the scene.
    std::string url;

    void Start() override;
};
