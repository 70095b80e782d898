/*
 * Swaps the object's materials for copies of an effect material and drives their dissolve amount
 * up to 1. Start gathers the renderers and the equipped effect after a delay; Death and Play both
 * go through ReplaceMat and then Dissolve, which reaches the new materials through objR.
 */
#include "match/DeathEffect.h"

#include "platform/anim/Animator.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Renderer.h"

namespace {
constexpr float kGatherDelay = 2.0f;     // seconds after start
constexpr float kDissolveSeconds = 2.5f;
constexpr float kRestoreAfter = 1.0f;    // real seconds after a dissolve
const char* const kAmount = "_DissolveAmount";
const char* const kEquippedKey = "C_DeathEffect";
}  // namespace

void DeathEffect::Start() { StartCoroutine(GetALL()); }

Routine DeathEffect::GetALL() {
    co_await WaitForSeconds(kGatherDelay);
    objR.clear();
    for (Renderer* r : GetComponentsInChildren<Renderer>(true)) objR.emplace_back(r);
    value = PlayerPrefs::GetInt(kEquippedKey);
    if (ForMenu) anim = GetComponentInChildren<Animator>(true);
}

void DeathEffect::ReplaceMat() {
    if (value < 0 || value >= static_cast<int>(mat.size()) || !mat[static_cast<size_t>(value)]) {
        if (value != 0) Debug::LogWarning("DeathEffect: no material for effect ", value);
        return;
    }
    const MaterialPtr& effect = mat[static_cast<size_t>(value)];
    for (const auto& ref : objR) {
        Renderer* r = ref.get();
        if (!r) continue;
        const TexturePtr own = r->sharedMaterial ? r->sharedMaterial->mainTexture : nullptr;
        // One clone per renderer, because each carries its own texture. A repeated preview reads
        // the texture back from the previous clone, so it survives the next swap.
        MaterialPtr replaced = effect->Clone();
        replaced->mainTexture = own;  // the dissolving body keeps its own look
        r->sharedMaterial = replaced;
    }
}

void DeathEffect::WriteAmount(float amount) {
    for (const auto& ref : objR)
        if (Renderer* r = ref.get())
            if (r->sharedMaterial) r->sharedMaterial->SetFloat(kAmount, amount);
}

Routine DeathEffect::Dissolve(float seconds) {
    float elapsed = 0.0f;
    // At 1.25 s of 2.5 the amount is 0.5. The test comes after the write, so the last amount
    // written is exactly 1.
    do {
        elapsed += Time::deltaTime();
        m_DissolveAmount = Mathf::Min(1.0f, elapsed / seconds);
        WriteAmount(m_DissolveAmount);
        co_await NextFrame();
    } while (elapsed < seconds);
    co_await WaitForSecondsRealtime(kRestoreAfter);
    if (Reset) {
        m_DissolveAmount = 0.0f;
        WriteAmount(0.0f);
    }
}

void DeathEffect::Death() {
    if (value <= 0) return;
    ReplaceMat();
    dissolve_ = StartCoroutine(Dissolve(kDissolveSeconds));
}

void DeathEffect::Play(int id) {
    // Two dissolves running at once would both write the amount.
    if (dissolve_) StopCoroutine(dissolve_);
    dissolve_ = {};
    value = id;
    ReplaceMat();
    if (id > 0) dissolve_ = StartCoroutine(Dissolve(kDissolveSeconds));
    // Dissolve reads this only after its waits, so setting it after the start is in time.
    Reset = true;
    if (anim) anim->SetTrigger("Death");
}
