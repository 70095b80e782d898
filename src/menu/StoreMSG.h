#pragma once
// StoreMSG: the store's plain notice line (text shown as given).
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Text.h"

class StoreMSG : public Behaviour {
public:
    Ref<Text> msg;
    Ref<GameObject> OwnMSGBox;
    /// Seconds after which the notice hides itself again (0: it stays).
    float hideAfter = 0.0f;

    static StoreMSG* instance;
    /// The scene's notice line, looked up on first use after a scene change (null when none).
    static StoreMSG* Instance();

    ~StoreMSG() override;
    void Awake() override;
    /// Shows the notice with `txt`, untranslated.
    void ShadowMsg(const std::string& txt);
};
