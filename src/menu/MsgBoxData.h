#pragma once
// MsgBoxData: the parts of one message box on screen; its OK and close buttons remove it.
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class MsgBoxData : public Behaviour {
public:
    Ref<Text> msg;
    Ref<Text> title;
    Ref<GameObject> CloseIcon;
    Ref<GameObject> OkButton;
    /// The picture (picture boxes only).
    Ref<Image> pic;

    /// Removes this box.
    void OKClose();
};
