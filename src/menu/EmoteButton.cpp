/*
 * Creates the emote buttons once at start, reading ownership from the preferences, and links each
 * owned one to EmotesController::StartDance. A dance unlocked later is not picked up until Start
 * runs on a new panel.
 */
#include "menu/EmoteButton.h"

#include "menu/EmotesController.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

void EmoteButton::Start() {
    emotes_ = Object::FindObjectOfType<EmotesController>();
    if (!btSample || !EmotePanel) return;
    for (int n = 1; n <= TotalDance; ++n) {
        GameObject* bt = Object::Instantiate(btSample, EmotePanel.get());
        // Dances count from 1, so dance 3 is owned when \"Emote3\" holds 1.
        if (PlayerPrefs::GetInt("Emote" + std::to_string(n)) != 1) {
            bt->SetActive(false);
            continue;
        }
        bt->SetActive(true);
        bt->SetName("Emote " + std::to_string(n));
        Transform* t = bt->transform();
        // A dance without an icon entry keeps the template's picture.
        if (t->childCount() > 0 && n - 1 < static_cast<int>(icon.size()))
            if (Image* img = t->GetChild(0)->gameObject()->GetComponent<Image>()) img->sprite = icon[static_cast<size_t>(n - 1)];
        t->SetLocalScale(Vector3::one());
        Ref<EmotesController> emotes = emotes_;
        if (Button* b = bt->GetComponent<Button>())
            b->AddListener([emotes, n] {
                if (emotes) emotes->StartDance(n);
            });
    }
}
