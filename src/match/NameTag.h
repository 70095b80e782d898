#pragma once
// NameTag: a floating name label whose background fits the name and whose group can be faded.
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class NameTag : public Behaviour {
public:
    Ref<Text> name;
    Ref<Image> BG;
    /// The group whose alpha fades the whole label.
    Ref<CanvasGroup> canvas;

    /// Shows `nam` on a background of colour C sized (characters × font size + 10, font size + 3).
    void Set(const std::string& nam, const Color& C);
    void setAlpha(float a);
};
