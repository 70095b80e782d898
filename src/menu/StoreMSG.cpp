/*
 * Shows a short notice in its box, finding the scene's instance when asked and hiding the box
 * after an optional delay.
 */
#include "menu/StoreMSG.h"

StoreMSG* StoreMSG::instance = nullptr;

StoreMSG* StoreMSG::Instance() {
    if (!instance) instance = FindObjectOfType<StoreMSG>(true);
    return instance;
}

StoreMSG::~StoreMSG() {
    if (instance == this) instance = nullptr;
}

void StoreMSG::Awake() { instance = this; }

void StoreMSG::ShadowMsg(const std::string& txt) {
    if (OwnMSGBox) OwnMSGBox->SetActive(true);
    if (msg) msg->SetText(txt);
    if (hideAfter > 0.0f && OwnMSGBox) {
        // Drops the earlier countdown, so a new notice gets its full time.
        CancelInvoke("Hide");
        Invoke("Hide", [this] {
            if (OwnMSGBox) OwnMSGBox->SetActive(false);
        }, hideAfter);
    }
}
