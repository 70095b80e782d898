#pragma once
// MesaageBox: the menus' pop-up message: a text box or a picture box, each call a new box on top of
// the others.
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Sprite.h"

class Font;
class MsgBoxData;

class MesaageBox : public Behaviour {
public:
    /// Templates (inactive objects made from prefabs, each with a MsgBoxData).
    Ref<GameObject> MsgBx;
    Ref<GameObject> PicBx;
    /// Fonts of localized boxes: `hindi` while the language is Hindi, else `reguler`.
    Font* reguler = nullptr;
    Font* hindi = nullptr;

    static MesaageBox* instance;
    /// The scene's message box, looked up on first use after a scene change (null when none).
    static MesaageBox* Instance();

    ~MesaageBox() override;
    void Awake() override;

    /// The text box: with `useLanguage`, Title and MSG are keys of the language tables.
    MsgBoxData* ShowMsg(const std::string& Title, const std::string& MSG, bool ShowClose, bool ShowOk,
                        bool useLanguage);
    /// The picture box: Title and MSG are keys; `suffix` follows the text directly.
    MsgBoxData* ShowMsg(const std::string& Title, const std::string& MSG, const SpritePtr& PIC,
                        const std::string& suffix);
    /// Boxes on screen, oldest first.
    std::vector<MsgBoxData*> OpenBoxes() const;
    /// Closes the newest box; false when none is open.
    bool CloseNewest();

private:
    MsgBoxData* MakeCopy(const Ref<GameObject>& templ, bool keepTemplatePosition);
    void ApplyFont(MsgBoxData& box) const;
};
