// Animation costs: one frame of 20 characters on the bots' animator controller and rig, driven as
// the bots drive theirs (speed and stick eased every frame, walking, running and stopping, aiming,
// shooting, reloading, weapon changes, now and then a jump), with the bots' mix of pose intervals
// (every frame to every 4th) and a spine turned after the animator as the aim solver turns it.
// The figure is the whole engine frame (the animator step and what little else 20 objects cost).
// Prints "BENCH <name> <value> <unit>" lines (medians of a few repetitions), and on stderr a
// checksum of every frame's states and bone poses of an untimed run, to compare two builds by.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "content/tables/CharacterAnimations.h"
#include "platform/anim/Anim.h"
#include "platform/core/Core.h"

namespace {

constexpr int kCharacterCount = 20;
constexpr int kWarmupFrames = 120;
constexpr int kFramesPerRun = 3000;
constexpr int kRepetitions = 5;
constexpr double kFrameDt = 1.0 / 60.0;
constexpr uint64_t kSeed = 4040;
constexpr float kSpeedEase = 0.1f;      // share of the gap to the wanted speed closed per frame
constexpr float kSideEase = 0.2f;
constexpr float kAimTurn = 12.0f;       // degrees the "aim solver" turns the spine by

using Clock = std::chrono::steady_clock;
using B = HumanBodyBones;

/// Plays a bot's animator inputs: a wanted speed and stick drawn every couple of seconds, and
/// aiming, shooting, reloads, weapon changes and jumps now and then.
class BotLikeDriver : public Behaviour {
public:
    Animator* animator = nullptr;
    int index = 0;

    void Start() override {
        animator->AddEventHandler(this, "VaultingJump", [this] { ++probes; });
        animator->AddEventHandler(this, "EndReloadWeapon", [this] { animator->SetBool("Reload", false); });
        animator->SetInteger("Weapon", 2);
        animator->SetInteger("reloadAnim", 1 + index % 4);
        animator->poseInterval = 1 + index % 4;
    }

    void Update() override {
        if (--untilChoice_ <= 0) {
            untilChoice_ = Random::Range(60, 180);
            wantedSpeed_ = Random::Range(0, 4) * 0.5f;
            wantedSide_ = Random::Range(-1.0f, 1.0f) * (Random::value() < 0.3f ? 1.0f : 0.0f);
            aiming_ = Random::value() < 0.3f;
            if (Random::value() < 0.15f) animator->SetBool("Reload", true);
            if (Random::value() < 0.1f) {
                animator->SetInteger("Weapon", animator->GetInteger("Weapon") == 2 ? 1 : 2);
                animator->SetTrigger("ChangeWeapon");
            }
            if (Random::value() < 0.1f) jumpFrames_ = 30;
        }
        const float s = animator->GetFloat("Speed");
        animator->SetFloat("Speed", s + (wantedSpeed_ - s) * kSpeedEase);
        animator->SetFloat("V", Mathf::Clamp(wantedSpeed_, -1.0f, 1.0f));
        const float h = animator->GetFloat("H");
        animator->SetFloat("H", h + (wantedSide_ - h) * kSideEase);
        animator->SetBool("Aim", aiming_ && wantedSpeed_ <= 1.0f);
        animator->SetBool("Shooting", aiming_ && Random::value() < 0.2f);
        animator->SetBool("Jump", jumpFrames_ == 30);
        animator->SetBool("Grounded", jumpFrames_ < 5);
        animator->SetFloat("GHeight", jumpFrames_ < 5 ? 0.0f : 2.0f);
        if (jumpFrames_ > 0) --jumpFrames_;
    }

    void LateUpdate() override {
        if (Transform* spine = animator->GetBoneTransform(B::Spine))
            spine->SetLocalRotation(spine->localRotation() * Quaternion::Euler(0.0f, kAimTurn, 0.0f));
    }

    int probes = 0;

private:
    int untilChoice_ = 0;
    float wantedSpeed_ = 0.0f, wantedSide_ = 0.0f;
    bool aiming_ = false;
    int jumpFrames_ = 0;
};

/// FNV-1a over the bytes of what the animators show: each layer's state and time, each bone's pose.
class Checksum {
public:
    void Add(const void* data, size_t size) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ b[i]) * 1099511628211ull;
    }
    void Add(Animator& a) {
        for (int layer = 0; layer < a.layerCount(); ++layer) {
            const AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(layer);
            Add(&info.fullPathHash, sizeof info.fullPathHash);
            Add(&info.normalizedTime, sizeof info.normalizedTime);
        }
        for (int b = 0; b < kHumanBoneCount; ++b) {
            const Transform* t = a.GetBoneTransform(static_cast<HumanBodyBones>(b));
            const Quaternion q = t->localRotation();
            const Vector3 p = t->localPosition();
            Add(&q, sizeof q);
            Add(&p, sizeof p);
        }
        const Vector3 root = a.transform()->position();
        Add(&root, sizeof root);
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 1469598103934665603ull;
};

struct Crowd {
    std::vector<Animator*> animators;
    std::vector<BotLikeDriver*> drivers;
};

Crowd MakeCrowd() {
    Crowd crowd;
    for (int i = 0; i < kCharacterCount; ++i) {
        GameObject* go = GameObject::Create("bot");
        go->transform()->SetPosition(Vector3(static_cast<float>(i) * 3.0f, 0.0f, 0.0f));
        Animator* a = go->AddComponent<Animator>();
        a->runtimeAnimatorController = content::BotAnimatorController();
        a->applyRootMotion = true;
        BuildHumanoidRig(*go);
        auto* d = go->AddComponent<BotLikeDriver>();
        d->animator = a;
        d->index = i;
        crowd.animators.push_back(a);
        crowd.drivers.push_back(d);
    }
    return crowd;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    Log::SetLevel(LogLevel::Warning);
    std::vector<double> frameUs;
    long probes = 0;
    for (int rep = 0; rep < kRepetitions; ++rep) {
        Engine engine;
        Random::InitState(kSeed);
        const Crowd crowd = MakeCrowd();
        engine.RunFrames(kWarmupFrames, kFrameDt);
        const auto t0 = Clock::now();
        engine.RunFrames(kFramesPerRun, kFrameDt);
        const auto t1 = Clock::now();
        frameUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / kFramesPerRun);
        for (BotLikeDriver* d : crowd.drivers) probes += d->probes;
    }
    Checksum sum;
    {
        Engine engine;
        Random::InitState(kSeed);
        const Crowd crowd = MakeCrowd();
        for (int frame = 0; frame < kWarmupFrames + kFramesPerRun; ++frame) {
            engine.RunFrame(kFrameDt);
            for (Animator* a : crowd.animators) sum.Add(*a);
        }
    }
    std::fprintf(stderr, "bench_anim: checksum of the states and poses %016llx\n",
                 static_cast<unsigned long long>(sum.value()));
    std::fprintf(stderr, "bench_anim: %ld obstacle probes over the runs\n", probes);
    std::printf("BENCH anim_frame_20_characters %.2f us\n", Median(frameUs));
    return 0;
}
