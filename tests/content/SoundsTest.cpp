// The synthesised sound set: every clip present and playable, sensible in length and level,
// seamless where it loops, distinct where it must be told apart, and identical on every build.
#include <algorithm>
#include <set>

#include "content/tables/Sounds.h"
#include "platform/core/Random.h"

namespace {

using content::SoundSet;

// The clip is named by a pointer to member, so the table can be a compile-time constant and be
// applied to whichever set is at hand, as in s.*c.clip.
struct ClipCase {
    AudioClipPtr SoundSet::*clip;
    float minSeconds, maxSeconds;
};

// A clip added to the set needs a row here, because the first test compares the number of rows
// with the size of the set.
constexpr ClipCase kClips[] = {
    {&SoundSet::pistolShot, 0.2f, 1.0f},      {&SoundSet::smgShot, 0.15f, 0.6f},
    {&SoundSet::rifleShot, 0.3f, 1.2f},       {&SoundSet::sniperShot, 0.8f, 2.5f},
    {&SoundSet::shotgunShot, 0.4f, 1.5f},     {&SoundSet::reload, 0.6f, 2.5f},
    {&SoundSet::weaponPickup, 0.15f, 0.8f},   {&SoundSet::weaponDrop, 0.2f, 1.0f},
    {&SoundSet::footstepGrass, 0.1f, 0.5f},   {&SoundSet::footstepConcrete, 0.1f, 0.5f},
    {&SoundSet::footstepWood, 0.1f, 0.5f},    {&SoundSet::footstepSand, 0.1f, 0.5f},
    {&SoundSet::footstepWater, 0.15f, 0.7f},  {&SoundSet::pain1, 0.2f, 0.8f},
    {&SoundSet::pain2, 0.2f, 0.8f},           {&SoundSet::pain3, 0.2f, 0.8f},
    {&SoundSet::death, 0.6f, 2.0f},           {&SoundSet::splash, 0.5f, 2.0f},
    {&SoundSet::swimStroke, 0.3f, 1.2f},      {&SoundSet::wind, 3.0f, 10.0f},
    {&SoundSet::parachute, 1.0f, 5.0f},       {&SoundSet::carIdle, 1.0f, 4.0f},
    {&SoundSet::carDrive, 1.0f, 4.0f},        {&SoundSet::crash, 0.8f, 3.0f},
    {&SoundSet::explosion, 1.5f, 4.0f},       {&SoundSet::uiClick, 0.02f, 0.15f},
    {&SoundSet::countdown3, 0.15f, 0.6f},     {&SoundSet::countdown2, 0.15f, 0.6f},
    {&SoundSet::countdown1, 0.15f, 0.6f},     {&SoundSet::countdownGo, 0.3f, 1.2f},
    {&SoundSet::musicMenu, 20.0f, 30.0f},     {&SoundSet::musicMatch, 20.0f, 30.0f},
    {&SoundSet::metalHit1, 0.2f, 0.8f},       {&SoundSet::metalHit2, 0.2f, 0.8f},
    {&SoundSet::metalHit3, 0.2f, 0.8f},       {&SoundSet::skid, 0.8f, 2.0f},
};

// Compares pointers and not samples, so the clip has to come from the same set that is passed in.
bool IsLoop(const SoundSet& s, const AudioClipPtr& c) {
    const auto loops = s.loops();
    return std::find(loops.begin(), loops.end(), c) != loops.end();
}

/// Seconds after which a 10 ms RMS envelope stays below -24 dB of its peak.
float RingOut(const AudioClip& c) {
    // This is 441 samples at 44100 Hz and 220 at 22050 Hz, where the half sample is cut off.
    const int win = c.frequency / 100;
    float peak = 0.0f, last = 0.0f;
    std::vector<float> env;
    // Only whole windows are measured, so a remainder shorter than one window at the end is left
    // out. A clip shorter than one window gives 0.
    for (size_t i = 0; i + win <= c.samples.size(); i += win) {
        double sum = 0.0;
        for (int k = 0; k < win; ++k) sum += static_cast<double>(c.samples[i + k]) * c.samples[i + k];
        env.push_back(static_cast<float>(std::sqrt(sum / win)));
        peak = std::max(peak, env.back());
    }
    // A second pass is needed because the peak is known only after all windows. The factor 0.063
    // is -24 dB as an amplitude ratio. If window 29 is the last loud one, the result is 0.30
    // seconds.
    for (size_t i = 0; i < env.size(); ++i)
        if (env[i] > peak * 0.063f) last = static_cast<float>(i + 1) / 100.0f;
    return last;
}

/// Zero crossings per second over the first `seconds`: a rough measure of pitch and brightness.
float CrossingRate(const AudioClip& c, float seconds) {
    // The count stops at the end of the clip when fewer samples exist than the time asks for.
    const int n = std::min(static_cast<int>(c.samples.size()), static_cast<int>(seconds * c.frequency));
    int crossings = 0;
    // Zero counts as positive, so silence adds no crossings. A pure tone crosses twice in each
    // cycle: 440 Hz gives about 880.
    for (int i = 1; i < n; ++i) crossings += (c.samples[i] >= 0) != (c.samples[i - 1] >= 0) ? 1 : 0;
    return crossings / seconds;
}

TEST(Sounds, EveryClipIsPlayableMonoAndPlausiblyLong) {
    const SoundSet& s = content::Sounds();
    // Equal sizes alone would miss a clip listed twice in place of another; the check for repeated
    // names below catches that.
    ASSERT_EQ(std::size(kClips), s.all().size());  // the table covers the whole set
    std::set<std::string> names;
    for (const ClipCase& c : kClips) {
        const AudioClipPtr& clip = s.*c.clip;
        // Must stop the test on a null clip, since the next line already reads its name.
        ASSERT_NE(clip, nullptr);
        SCOPED_TRACE(clip->name);
        EXPECT_EQ(clip->problem(), nullptr);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_TRUE(clip->frequency == 22050 || clip->frequency == 44100);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        EXPECT_TRUE(names.insert(clip->name).second) << "name used twice";
    }
    EXPECT_EQ(&content::Sounds(), &s);  // built once
}

TEST(Sounds, LevelsAreHealthyAndNothingClips) {
    const SoundSet& s = content::Sounds();
    for (const AudioClipPtr& clip : s.all()) {
        SCOPED_TRACE(clip->name);
        int peak = 0, run = 0, longestRun = 0;
        double sum = 0.0;
        for (int16_t v : clip->samples) {
            // Widened to int first, because the magnitude of -32768 does not fit into 16 bits.
            const int a = std::abs(static_cast<int>(v));
            peak = std::max(peak, a);
            // Counts neighbouring samples at full scale. One or two may be a normal peak, while a
            // longer flat top means that the wave was cut off.
            run = a >= 32767 ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
            sum += static_cast<double>(v) * v;
        }
        const double rms = std::sqrt(sum / clip->samples.size());
        EXPECT_LE(longestRun, 2);
        EXPECT_GT(peak, 16000);  // normalised, not near silence
        EXPECT_GT(rms, 500.0);
        // One-shots fade out to silence instead of ending on a click.
        if (!IsLoop(s, clip)) {
            // The limit of 64 is about 0.2 percent of full scale. Loops are exempt because they
            // have to meet their own beginning, which the next test checks.
            EXPECT_LE(std::abs(static_cast<int>(clip->samples.back())), 64);
        }
    }
}

TEST(Sounds, LoopsJoinWithoutAClick) {
    const SoundSet& s = content::Sounds();
    for (const AudioClipPtr& clip : s.loops()) {
        SCOPED_TRACE(clip->name);
        std::vector<int> deltas;
        for (size_t i = 1; i < clip->samples.size(); ++i) deltas.push_back(std::abs(clip->samples[i] - clip->samples[i - 1]));
        // Sorting lets the limit be read as a percentile. A 3-second clip at 22050 Hz has 66149
        // steps and uses entry 66082, so its 66 largest steps do not loosen the limit.
        std::sort(deltas.begin(), deltas.end());
        const int seam = std::abs(clip->samples.front() - clip->samples.back());
        // The step from the last sample back to the first is no bigger than the clip's own steps.
        EXPECT_LE(seam, deltas[deltas.size() * 999 / 1000]);
    }
}

TEST(Sounds, WeaponsAndCountdownCanBeToldApart) {
    const SoundSet& s = content::Sounds();
    // Ring-out grows from the light to the heavy weapons; the shotgun is the darkest blast.
    EXPECT_LT(RingOut(*s.smgShot), RingOut(*s.pistolShot));
    // RingOut moves in steps of 10 ms, so each weapon must last at least one full step longer than
    // the one before it.
    EXPECT_LT(RingOut(*s.pistolShot), RingOut(*s.rifleShot));
    EXPECT_LT(RingOut(*s.rifleShot), RingOut(*s.shotgunShot));
    EXPECT_LT(RingOut(*s.shotgunShot), RingOut(*s.sniperShot));
    // Only the first 60 ms are compared, so the blast itself decides and not the tail.
    for (const AudioClipPtr& other : {s.pistolShot, s.smgShot, s.rifleShot, s.sniperShot})
        EXPECT_LT(CrossingRate(*s.shotgunShot, 0.06f), CrossingRate(*other, 0.06f)) << other->name;
    // The count-down climbs: 3, 2, 1, go.
    EXPECT_LT(CrossingRate(*s.countdown3, 0.2f), CrossingRate(*s.countdown2, 0.2f));
    EXPECT_LT(CrossingRate(*s.countdown2, 0.2f), CrossingRate(*s.countdown1, 0.2f));
    EXPECT_LT(CrossingRate(*s.countdown1, 0.2f), CrossingRate(*s.countdownGo, 0.2f));
}

TEST(Sounds, BuildsAreIdenticalAndLeaveTheGameRandomAlone) {
    Random::InitState(42);
    const uint32_t expected = Random::NextUInt();
    // The seed is set again so that the generator stands where it did before the value was drawn.
    // If building the sounds used this generator, the next draw would no longer match.
    Random::InitState(42);
    // Calls the builder directly, because Sounds returns one shared set and could not show that
    // two builds agree.
    const SoundSet a = content::BuildSounds();
    const SoundSet b = content::BuildSounds();
    EXPECT_EQ(Random::NextUInt(), expected);
    const auto ca = a.all(), cb = b.all();
    ASSERT_EQ(ca.size(), cb.size());
    for (size_t i = 0; i < ca.size(); ++i) {
        // Different pointers prove that the clips were really built twice, so the equal samples
        // checked next are not just one clip compared with itself.
        EXPECT_NE(ca[i], cb[i]);
        EXPECT_TRUE(ca[i]->samples == cb[i]->samples) << ca[i]->name;
    }
    // The shared set has to match a fresh build as well; one long clip stands for it here.
    EXPECT_TRUE(content::Sounds().musicMatch->samples == a.musicMatch->samples);
}

}  // namespace
