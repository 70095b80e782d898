/*
 * Fills the label and sizes its background by an estimate from the character count, not by
 * measured text.
 */
#include "match/NameTag.h"

#include "platform/text/Utf8.h"

namespace {
constexpr float kWidthPad = 10.0f;
constexpr float kHeightPad = 3.0f;
}  // namespace

void NameTag::Set(const std::string& nam, const Color& C) {
    if (name) name->SetText(nam);
    if (!BG) return;
    BG->color = C;
    const float fontSize = name ? static_cast<float>(name->fontSize) : 0.0f;
    // Decoding first makes a multi-byte letter count once: 4 letters at size 14 give 66 by 17.
    const float chars = static_cast<float>(Utf8::Decode(nam).size());
    if (auto* rt = BG->GetComponent<RectTransform>()) rt->sizeDelta = Vector2(chars * fontSize + kWidthPad, fontSize + kHeightPad);
}

void NameTag::setAlpha(float a) {
    if (canvas) canvas->alpha = a;
}
