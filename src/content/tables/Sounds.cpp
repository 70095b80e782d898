/*
 * Synthesises the game's sounds as mono sample buffers instead of loading recordings. A generator
 * makes a float Clip, lets the building blocks add noise, clicks, thuds and partials into it at
 * given times, and hands it to Finish, which scales it to a common peak and turns it into 16-bit
 * samples. Loops are rendered too long and folded by CloseLoop, except music, whose notes wrap
 * round the end of the buffer as they are written. Randomness comes from fixed seeds, so adding or
 * removing a draw changes what follows it in that clip. Sounds() builds the whole set on its first
 * call and keeps it.
 */
#include "content/tables/Sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace content {
namespace {

constexpr int kRate = 22050;       // most clips
constexpr int kShotRate = 44100;   // gunshots keep their crack
constexpr float kPeak = 0.89f;     // every clip is normalised to this peak (about -1 dB)
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;
// At 22050 Hz this is 176 samples, enough to hide the click of a tail cut off before it has died
// away.
constexpr float kEndFade = 0.008f;    // seconds faded out at the end of one-shot clips
// Svf::Set calls tan, which is costly per sample; 16 samples are about 0.7 ms at 22050 Hz, too
// short for the steps of a sweep to stand out. The loops test i % kFilterUpdate == 0, which holds
// at i = 0, so a filter has its coefficients before its first Run.
constexpr int kFilterUpdate = 16;     // samples between coefficient updates of swept filters

// ---------------------------------------------------------------------------------------------
// Building blocks

/// Small deterministic generator (xorshift32); each clip seeds its own.
class Rng {
public:
    // Xorshift maps zero to zero for ever, so a zero seed is swapped for a non-zero constant.
    explicit Rng(uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
    uint32_t Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    /// [0, 1)
    float Uniform() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    /// [-1, 1)
    float Noise() { return Uniform() * 2.0f - 1.0f; }
    // Takes exactly one draw. Uniform keeps the top 24 bits of a draw, which a float holds
    // exactly, so it cannot round up to 1.
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

private:
    uint32_t s_;
};

/// State-variable filter (trapezoidal form, stable at any cutoff).
class Svf {
public:
    // Only the coefficients change here; the state in ic1_ and ic2_ stays, so a sweep can call
    // this in mid-sound without a jump. The cutoff is held below half the rate, where tan would
    // run off to infinity: at 22050 Hz the limit is 9922.5 Hz. The floor on q avoids a division by
    // zero.
    void Set(float fc, float q, int rate) {
        fc = std::clamp(fc, 10.0f, rate * 0.45f);
        const float g = std::tan(kPi * fc / rate);
        k_ = 1.0f / std::max(q, 0.05f);
        a1_ = 1.0f / (1.0f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    struct Out {
        float low, band, high;
    };
    // Advances the filter by one sample, so call it once per sample and take every output needed
    // from that one result. Since band is scaled by k_, low + band + high add up to the input
    // again.
    Out Run(float x) {
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        return {v2, v1 * k_, x - k_ * v1 - v2};  // band normalised to unit gain at the centre
    }

private:
    // With these defaults and no call to Set, low and band stay at zero and high passes the input
    // through.
    float k_ = 1.0f, a1_ = 1.0f, a2_ = 0.0f, a3_ = 0.0f, ic1_ = 0.0f, ic2_ = 0.0f;
};

class OnePole {
public:
    // Share of the gap to the input closed per sample. For 2500 Hz at 44100 Hz it is 1 -
    // exp(-0.356), about 0.30.
    OnePole(float fc, int rate) : a_(1.0f - std::exp(-kTwoPi * fc / rate)) {}
    float Low(float x) { return y_ += a_ * (x - y_); }
    // The input minus its lowpass. It moves the same state as Low, so use one or the other per
    // sample, not both.
    float High(float x) { return x - Low(x); }

private:
    float a_;
    float y_ = 0.0f;
};

enum class Band { Low, Band, High };

// Working buffer of one sound. The samples may go far beyond 1 while parts are being added; only
// their balance matters, because Finish rescales the whole clip.
struct Clip {
    int rate;
    std::vector<float> s;
    Clip(float seconds, int r) : rate(r), s(static_cast<size_t>(std::lround(seconds * r))) {}
    int size() const { return static_cast<int>(s.size()); }
    // Seconds to samples, rounded to the nearest; serves for both positions and durations.
    int At(float t) const { return static_cast<int>(std::lround(t * rate)); }
};

// The decay runs from t = 0, not from the end of the attack, so a slow attack lowers the peak:
// with attack 0.01 and tau 0.02 the top is exp(-0.5), about 0.61. tau must be above zero.
float Env(float t, float attack, float tau) {
    const float a = attack > 0.0f ? std::min(1.0f, t / attack) : 1.0f;
    return a * std::exp(-t / tau);
}

/// Filtered noise from t0 for dur seconds; fc(t) and env(t) take the time since t0.
template <class Fc, class Envelope>
void AddNoise(Clip& c, float t0, float dur, Band mode, Fc fc, float q, Envelope env, Rng& rng, float level) {
    // A fresh filter for each call, so overlapping noises do not disturb each other.
    Svf f;
    const int start = c.At(t0);
    const int n = c.At(dur);
    // Noise running past the end of the clip is cut off, and its draws are not made. Changing a
    // clip's length can therefore shift the random numbers of the parts added afterwards.
    for (int i = 0; i < n && start + i < c.size(); ++i) {
        const float t = static_cast<float>(i) / c.rate;
        if (i % kFilterUpdate == 0) f.Set(fc(t), q, c.rate);
        const Svf::Out o = f.Run(rng.Noise());
        const float v = mode == Band::Low ? o.low : mode == Band::Band ? o.band : o.high;
        // With a start before the clip, the early samples still pass through the filter and use up
        // noise; they are just not written.
        if (start + i >= 0) c.s[start + i] += v * env(t) * level;
    }
}

/// A short resonant tick: metal, heels, grains.
void AddClick(Clip& c, float t0, float freq, float q, float tau, float level, Rng& rng) {
    // Seven time constants bring the decay down to exp(-7), about 0.0009 or -61 dB, so stopping
    // there is not heard. AddThud and AddPartial use the same length.
    AddNoise(c, t0, tau * 7.0f, Band::Band, [=](float) { return freq; }, q,
             [=](float t) { return std::exp(-t / tau); }, rng, level);
}

/// A sine whose pitch glides from f0 to f1 (time constant tau) while it decays (time constant tau).
void AddThud(Clip& c, float t0, float f0, float f1, float tau, float level) {
    const int start = c.At(t0);
    const int n = c.At(tau * 7.0f);
    double phase = 0.0;
    for (int i = 0; i < n && start + i < c.size(); ++i) {
        const float t = static_cast<float>(i) / c.rate;
        // The pitch settles with half the time constant of the level, so the drop is over while
        // the sound is still audible. From 140 to 90 Hz with tau 0.05, after 25 ms the pitch is
        // about 108 Hz and the level still 0.61.
        const float f = f1 + (f0 - f1) * std::exp(-t / (tau * 0.5f));
        // Summing the phase keeps the wave continuous while the pitch moves; sin(2 pi f t) with a
        // changing f would give wrong pitches.
        phase += f / c.rate;
        c.s[start + i] += static_cast<float>(std::sin(kTwoPi * phase)) * Env(t, 0.001f, tau) * level;
    }
}

/// A plain decaying partial (resonances of wood and metal, tones).
void AddPartial(Clip& c, float t0, float freq, float attack, float tau, float level, float dur = -1.0f) {
    const int start = c.At(t0);
    // A dur of zero or less, such as the default, means seven time constants.
    const int n = c.At(dur > 0.0f ? dur : tau * 7.0f);
    for (int i = 0; i < n && start + i < c.size(); ++i) {
        const float t = static_cast<float>(i) / c.rate;
        c.s[start + i] += std::sin(kTwoPi * freq * t) * Env(t, attack, tau) * level;
    }
}

/// A bubble: a sine rising from f0 to f1 over dur with a smooth envelope.
void AddBubble(Clip& c, float t0, float f0, float f1, float dur, float level) {
    const int start = c.At(t0);
    const int n = c.At(dur);
    double phase = 0.0;
    for (int i = 0; i < n && start + i < c.size(); ++i) {
        const float p = static_cast<float>(i) / n;
        // Glides by equal ratios, as the ear hears pitch: from 400 to 1000 Hz the midpoint is 632
        // Hz, not 700. Both frequencies must be above zero.
        phase += f0 * std::pow(f1 / f0, p) / c.rate;
        // The half sine is silent at both ends, and the factor (1 - p) moves its peak ahead of the
        // middle.
        c.s[start + i] += static_cast<float>(std::sin(kTwoPi * phase)) * std::sin(kPi * p) * (1.0f - p) * level;
    }
}

/// Makes a clip end where it starts: the extra `fade` seconds rendered past the loop length are
/// blended into the start.
void CloseLoop(Clip& c, float fade) {
    // The clip must have been rendered `fade` seconds longer than the loop. Skid renders 1.4 s
    // with a fade of 0.2 s: x is 4410 samples and len 26460, which is 1.2 s.
    const int x = c.At(fade);
    const int len = c.size() - x;
    for (int i = 0; i < x; ++i) {
        const float w = static_cast<float>(i) / x;
        // At i = 0 this is exactly the sample that followed the last one kept, so the jump from
        // end to start carries on the same wave. By i = x the original start has taken over.
        c.s[i] = c.s[i] * w + c.s[len + i] * (1.0f - w);
    }
    c.s.resize(len);
}

/// One-pole lowpass run around a loop (twice, so the start sees the end's state).
void LoopLowpass(Clip& c, float fc) {
    // Treats the last sample as the neighbour of the first, so it belongs after CloseLoop, when
    // the buffer has its final length.
    OnePole f(fc, c.rate);
    // The output of this pass is dropped; it only warms up the filter state.
    for (float v : c.s) f.Low(v);
    for (float& v : c.s) v = f.Low(v);
}

// Leaves 0 and +-1 where they are and squeezes what lies beyond: with drive 1.5 the output cannot
// exceed 1 / tanh(1.5), about 1.1. Quiet parts are raised by drive / tanh(drive), so a higher
// drive makes a denser sound. drive must not be zero.
float SoftClip(float x, float drive) { return std::tanh(x * drive) / std::tanh(drive); }

// Last step of each generator. Because every clip gets the same peak, levels passed to the
// building blocks set the balance inside a clip, not its loudness against other clips. Pass loop =
// true for loops: the end fade would put a dip at the seam.
AudioClipPtr Finish(std::string name, Clip& c, bool loop = false) {
    if (!loop) {
        // The fade comes before the peak is measured, so a loud last sample that is about to be
        // faded does not hold the rest of the clip down.
        const int n = std::min(c.size(), c.At(kEndFade));
        for (int i = 0; i < n; ++i) c.s[c.size() - 1 - i] *= static_cast<float>(i) / n;
    }
    float peak = 0.0f;
    for (float v : c.s) peak = std::max(peak, std::fabs(v));
    // An entirely silent clip stays silent instead of dividing by zero.
    const float scale = peak > 0.0f ? kPeak / peak : 0.0f;
    // After scaling, the largest sample is about 0.89 * 32767 = 29163, well inside the 16-bit
    // range.
    std::vector<int16_t> pcm(c.s.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(c.s[i] * scale, -1.0f, 1.0f) * 32767.0f));
    return AudioClip::Create(std::move(name), std::move(pcm), 1, c.rate);
}

// ---------------------------------------------------------------------------------------------
// Weapons

struct ShotParams {
    // Recipe for one gunshot: crack, blast, thump and tail are summed, soft-clipped by `drive` and
    // then echoed. Times are in seconds and frequencies in Hz. The constants below fill the fields
    // by position, so a new field in the middle shifts the values after it.
    const char* name;
    float length;
    float crack, crackTau;                        // high, very short transient
    float body, bodyTau, bodyFc0, bodyFc1, bodyFcTau;  // the blast: noise with a closing lowpass
    float thump, thumpTau, thumpF0, thumpF1;      // low punch
    float tail, tailTau, tailFc;                  // the report rolling away
    float drive;
    int echoes;
    // Echo k comes k * echoDelay after the shot, at echoGain to the power k.
    float echoDelay, echoGain;
    // Also tells Gunshot which weapon it is making: the shotgun's seed adds the pump, so no other
    // weapon may share it.
    uint32_t seed;
};

constexpr ShotParams kPistol{"pistol_shot", 0.45f, 0.6f, 0.002f, 1.0f, 0.035f, 5000, 1200, 0.02f,
                             0.8f, 0.04f, 180, 60, 0.25f, 0.12f, 1200, 2.5f, 1, 0.11f, 0.25f, 101};
constexpr ShotParams kSmg{"smg_shot", 0.3f, 0.7f, 0.0015f, 0.9f, 0.022f, 6500, 1800, 0.012f,
                          0.6f, 0.025f, 220, 90, 0.15f, 0.07f, 1800, 2.0f, 0, 0.0f, 0.0f, 202};
constexpr ShotParams kRifle{"rifle_shot", 0.7f, 1.0f, 0.0025f, 1.0f, 0.05f, 5500, 900, 0.03f,
                            0.9f, 0.06f, 140, 50, 0.35f, 0.2f, 1000, 3.0f, 2, 0.14f, 0.3f, 303};
// Its three echoes come at 0.22, 0.44 and 0.66 s with gains of 0.35, 0.12 and 0.04.
constexpr ShotParams kSniper{"sniper_shot", 1.6f, 1.2f, 0.003f, 1.0f, 0.08f, 6000, 700, 0.05f,
                             1.0f, 0.09f, 110, 38, 0.45f, 0.35f, 800, 3.5f, 3, 0.22f, 0.35f, 404};
constexpr ShotParams kShotgun{"shotgun_shot", 0.95f, 0.5f, 0.003f, 1.2f, 0.09f, 3000, 500, 0.05f,
                              1.2f, 0.1f, 90, 32, 0.4f, 0.25f, 700, 4.0f, 2, 0.16f, 0.3f, 505};

AudioClipPtr Gunshot(const ShotParams& p) {
    Clip c(p.length, kShotRate);
    Rng rng(p.seed);
    OnePole crackHp(2500.0f, kShotRate), tailLp(p.tailFc, kShotRate);
    Svf body;
    double phase = 0.0;
    for (int i = 0; i < c.size(); ++i) {
        const float t = static_cast<float>(i) / kShotRate;
        // The same noise sample feeds crack and blast, so they fuse into one burst; the tail draws
        // its own below.
        const float n = rng.Noise();
        // The blast starts bright and grows dull. For the pistol the cutoff falls from 5000
        // towards 1200 Hz and is near 2600 Hz after 20 ms.
        if (i % kFilterUpdate == 0) body.Set(p.bodyFc1 + (p.bodyFc0 - p.bodyFc1) * std::exp(-t / p.bodyFcTau), 0.8f, kShotRate);
        float x = crackHp.High(n) * p.crack * std::exp(-t / p.crackTau);
        x += body.Run(n).low * p.body * Env(t, 0.0005f, p.bodyTau);
        const float f = p.thumpF1 + (p.thumpF0 - p.thumpF1) * std::exp(-t / 0.02f);
        phase += f / kShotRate;
        x += static_cast<float>(std::sin(kTwoPi * phase)) * p.thump * Env(t, 0.001f, p.thumpTau);
        // The lowpass takes most of the energy out of the noise; the factor 3 brings the tail back
        // up to the level of the other layers.
        x += tailLp.Low(rng.Noise()) * p.tail * 3.0f * Env(t, 0.01f, p.tailTau);
        // Clipping the sum, not each layer, lets the loud first milliseconds saturate together
        // while the quiet tail passes almost unshaped.
        c.s[i] = SoftClip(x, p.drive);
    }
    // Echoes off the surroundings: later, duller, quieter copies.
    if (p.echoes > 0) {
        // The echoes are read from a dulled copy made before the first one is mixed in, so an echo
        // does not get echoed again.
        std::vector<float> dull(c.s.size());
        OnePole lp(1800.0f, kShotRate);
        for (size_t i = 0; i < dull.size(); ++i) dull[i] = lp.Low(c.s[i]);
        for (int k = 1; k <= p.echoes; ++k) {
            const int d = c.At(p.echoDelay * k);
            const float g = std::pow(p.echoGain, static_cast<float>(k));
            // An echo that would start beyond the clip's end simply adds nothing.
            for (int i = c.size() - 1; i >= d; --i) c.s[i] += dull[i - d] * g;
        }
    }
    // Added after clipping and echoes, so the pump stays crisp and has no echo of its own.
    if (p.seed == kShotgun.seed) {
        // The pump: back and forward.
        AddClick(c, 0.58f, 2200, 5, 0.006f, 0.35f, rng);
        AddNoise(c, 0.585f, 0.07f, Band::Band, [](float) { return 1400.0f; }, 1.5f,
                 [](float t) { return Env(t, 0.01f, 0.02f); }, rng, 0.12f);
        AddClick(c, 0.72f, 2600, 5, 0.005f, 0.45f, rng);
        AddThud(c, 0.72f, 300, 200, 0.01f, 0.15f);
    }
    return Finish(p.name, c);
}

/// Metal on metal: a couple of ticks a few milliseconds apart and a low knock.
void Clack(Clip& c, float t0, float level, Rng& rng) {
    AddClick(c, t0, 2800, 6, 0.004f, level, rng);
    AddClick(c, t0 + 0.003f, 4200, 8, 0.003f, level * 0.7f, rng);
    // Thuds are plain sines and draw nothing from rng, so this line can be tuned without changing
    // the random parts.
    AddThud(c, t0, 260, 180, 0.012f, level * 0.4f);
}

void Slide(Clip& c, float t0, float dur, float fc, float level, Rng& rng) {
    // The band climbs by 40% over the slide, for example from 1100 to 1540 Hz, and the half-sine
    // level lets it start and stop without a click.
    AddNoise(c, t0, dur, Band::Band, [=](float t) { return fc * (1.0f + 0.4f * t / dur); }, 2.0f,
             [=](float t) { return std::sin(kPi * std::min(1.0f, t / dur)); }, rng, level);
}

AudioClipPtr Reload() {
    // The times are a hand-laid timeline. The last clack starts at 0.98 s and its longest part
    // lasts 7 * 0.012 s, so it is over by about 1.06 s, before the end fade.
    Clip c(1.15f, kRate);
    Rng rng(606);
    AddClick(c, 0.05f, 2500, 8, 0.006f, 0.6f, rng);  // magazine catch
    Slide(c, 0.09f, 0.1f, 1100, 0.35f, rng);          // magazine out
    Slide(c, 0.42f, 0.08f, 1300, 0.3f, rng);          // magazine in
    Clack(c, 0.52f, 1.0f, rng);
    Slide(c, 0.78f, 0.07f, 1800, 0.3f, rng);          // bolt back
    AddClick(c, 0.85f, 3200, 6, 0.004f, 0.6f, rng);
    Clack(c, 0.98f, 0.9f, rng);                        // bolt home
    return Finish("reload", c);
}

AudioClipPtr WeaponPickup() {
    Clip c(0.4f, kRate);
    Rng rng(707);
    Slide(c, 0.0f, 0.07f, 900, 0.3f, rng);
    Clack(c, 0.08f, 1.0f, rng);
    AddClick(c, 0.2f, 3600, 8, 0.003f, 0.4f, rng);
    return Finish("weapon_pickup", c);
}

AudioClipPtr WeaponDrop() {
    Clip c(0.65f, kRate);
    Rng rng(808);
    AddThud(c, 0.0f, 140, 90, 0.05f, 0.9f);
    Clack(c, 0.005f, 0.9f, rng);
    // The hits come closer together and get weaker, 0.19 s and then 0.12 s apart, like something
    // settling on the ground.
    AddThud(c, 0.19f, 120, 90, 0.03f, 0.4f);  // bounce
    Clack(c, 0.19f, 0.45f, rng);
    Clack(c, 0.31f, 0.2f, rng);
    return Finish("weapon_drop", c);
}

// ---------------------------------------------------------------------------------------------
// Footsteps, water

AudioClipPtr FootstepGrass() {
    Clip c(0.26f, kRate);
    Rng rng(909);
    AddNoise(c, 0.0f, 0.25f, Band::Band, [](float) { return 2800.0f; }, 0.8f,
             [](float t) { return Env(t, 0.012f, 0.05f); }, rng, 0.8f);
    // Twenty-five tiny ticks strewn over the first 0.15 s, each with its own pitch and level, give
    // the rustle that the smooth noise above lacks.
    for (int k = 0; k < 25; ++k)
        AddClick(c, rng.Range(0.0f, 0.15f), rng.Range(2000, 5000), 4, 0.0015f, rng.Range(0.15f, 0.4f), rng);
    AddThud(c, 0.0f, 110, 80, 0.02f, 0.25f);
    return Finish("footstep_grass", c);
}

AudioClipPtr FootstepConcrete() {
    Clip c(0.2f, kRate);
    Rng rng(1010);
    AddClick(c, 0.0f, 3000, 1.5f, 0.004f, 1.0f, rng);  // heel
    AddThud(c, 0.0f, 160, 110, 0.02f, 0.6f);
    AddNoise(c, 0.0f, 0.08f, Band::Band, [](float) { return 5000.0f; }, 1.0f,
             [](float t) { return Env(t, 0.002f, 0.02f); }, rng, 0.2f);  // scuff
    AddClick(c, 0.055f, 2500, 1.5f, 0.003f, 0.5f, rng);  // toe
    return Finish("footstep_concrete", c);
}

AudioClipPtr FootstepWood() {
    Clip c(0.28f, kRate);
    Rng rng(1111);
    // Two knocks, 70 ms apart, the second at half strength.
    for (float t0 : {0.0f, 0.07f}) {
        const float g = t0 == 0.0f ? 1.0f : 0.5f;
        // The higher the partial, the sooner it dies, which makes the ring woody rather than
        // metallic.
        AddPartial(c, t0, 210, 0.001f, 0.05f, 0.7f * g);
        AddPartial(c, t0, 470, 0.001f, 0.03f, 0.4f * g);
        AddPartial(c, t0, 980, 0.001f, 0.015f, 0.25f * g);
        AddClick(c, t0, 1800, 2, 0.003f, 0.5f * g, rng);
    }
    return Finish("footstep_wood", c);
}

AudioClipPtr FootstepSand() {
    Clip c(0.3f, kRate);
    Rng rng(1212);
    for (int k = 0; k < 60; ++k) {
        // The power pushes the times towards zero: a draw of 0.5 gives 0.33 * 0.18 = 0.059 s, so
        // about half the grains fall in the first 59 ms. As t stays under 0.18, the level factor 1
        // - t / 0.2 cannot go negative.
        const float t = 0.18f * std::pow(rng.Uniform(), 1.6f);  // dense at first
        AddClick(c, t, rng.Range(1500, 4500), 3, 0.0012f, rng.Range(0.2f, 0.5f) * (1.0f - t / 0.2f), rng);
    }
    AddNoise(c, 0.0f, 0.25f, Band::Low, [](float) { return 1200.0f; }, 0.7f,
             [](float t) { return Env(t, 0.01f, 0.06f); }, rng, 0.3f);
    AddThud(c, 0.0f, 100, 80, 0.02f, 0.15f);
    return Finish("footstep_sand", c);
}

AudioClipPtr FootstepWater() {
    Clip c(0.4f, kRate);
    Rng rng(1313);
    // The band opens upwards from 700 to 2600 Hz in the first 0.1 s and then stays there.
    AddNoise(c, 0.0f, 0.38f, Band::Band, [](float t) { return 700.0f + 1900.0f * std::min(1.0f, t / 0.1f); }, 1.2f,
             [](float t) { return Env(t, 0.008f, 0.09f); }, rng, 1.0f);
    for (int k = 0; k < 4; ++k) {
        // Drawn once and kept, because the end pitch is a multiple of the start pitch.
        const float f0 = rng.Range(350, 700);
        AddBubble(c, rng.Range(0.03f, 0.2f), f0, f0 * 2.5f, 0.04f, 0.25f);
    }
    AddNoise(c, 0.0f, 0.35f, Band::Low, [](float) { return 400.0f; }, 0.7f,
             [](float t) { return Env(t, 0.01f, 0.12f); }, rng, 0.4f);
    return Finish("footstep_water", c);
}

AudioClipPtr Splash() {
    Clip c(1.0f, kRate);
    Rng rng(1414);
    // Opens at 5000 Hz and closes towards 500 Hz with a 0.2 s time constant, so the bright slap
    // comes first and the heavy wash after it.
    AddNoise(c, 0.0f, 1.0f, Band::Low, [](float t) { return 500.0f + 4500.0f * std::exp(-t / 0.2f); }, 0.9f,
             [](float t) { return Env(t, 0.005f, 0.25f); }, rng, 1.0f);
    AddThud(c, 0.0f, 90, 50, 0.08f, 0.5f);
    for (int k = 0; k < 14; ++k) {
        const float t = rng.Range(0.08f, 0.8f);
        const float f0 = rng.Range(300, 900);
        // Later bubbles are quieter; with t at most 0.8 the level stays at or above 0.04.
        AddBubble(c, t, f0, f0 * rng.Range(2.0f, 3.0f), rng.Range(0.03f, 0.07f), 0.2f * (1.0f - t));
    }
    for (int k = 0; k < 10; ++k) AddClick(c, rng.Range(0.2f, 0.9f), rng.Range(2500, 5000), 6, 0.004f, 0.15f, rng);
    return Finish("splash", c);
}

AudioClipPtr SwimStroke() {
    Clip c(0.8f, kRate);
    Rng rng(1515);
    // Swells along a quarter sine to full level at 0.18 s, then falls in a straight line to zero
    // at 0.73 s. The max keeps the rest of the 0.78 s silent instead of negative. Both noise
    // layers share it and so move as one.
    auto wash = [](float t) {
        if (t < 0.18f) return std::sin(0.5f * kPi * t / 0.18f);
        return std::max(0.0f, 1.0f - (t - 0.18f) / 0.55f);
    };
    AddNoise(c, 0.0f, 0.78f, Band::Band, [](float t) { return 500.0f + 900.0f * std::sin(kPi * std::min(1.0f, t / 0.7f)); },
             0.9f, wash, rng, 0.7f);
    AddNoise(c, 0.0f, 0.78f, Band::Low, [](float) { return 300.0f; }, 0.7f, wash, rng, 0.5f);
    for (int k = 0; k < 3; ++k) {
        const float f0 = rng.Range(400, 800);
        AddBubble(c, rng.Range(0.15f, 0.5f), f0, f0 * 2.2f, 0.05f, 0.12f);
    }
    return Finish("swim_stroke", c);
}

// ---------------------------------------------------------------------------------------------
// Voices

struct Vowel {
    // Centre frequencies in Hz of the three resonances that make up a vowel.
    float f1, f2, f3;
};
constexpr Vowel kA{800, 1150, 2900}, kAh{700, 1200, 2600}, kE{530, 1840, 2480}, kO{450, 800, 2830},
    kU{325, 700, 2530};

// Recipe for one cry. The pitch runs from f0Start to f0End in Hz, both above zero, while the mouth
// moves from one vowel to the other; breath is the amount of noise mixed into the buzz.
struct VoiceParams {
    const char* name;
    float length;
    float f0Start, f0End;
    Vowel from, to;
    float breath;
    float tremolo;  // Hz, 0 for none
    uint32_t seed;
};

/// A voiced cry: a buzzing source with a falling pitch through three formant filters.
AudioClipPtr Cry(const VoiceParams& p) {
    Clip c(p.length, kRate);
    Rng rng(p.seed);
    Svf f1, f2, f3;
    OnePole soften(3000.0f, kRate);
    double phase = 0.0;
    float jitter = 0.0f;
    for (int i = 0; i < c.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float u = t / p.length;
        if (i % kFilterUpdate == 0) {
            // The vowel change is complete at two thirds of the clip; after that the second vowel
            // is held.
            const float w = std::min(1.0f, u * 1.5f);
            // Dividing the centre by a fixed number keeps the bandwidth constant as the formant
            // moves: 800 Hz gives a q of 10, 400 Hz a q of 5, both 80 Hz wide.
            f1.Set(p.from.f1 + (p.to.f1 - p.from.f1) * w, (p.from.f1 + (p.to.f1 - p.from.f1) * w) / 80.0f, kRate);
            f2.Set(p.from.f2 + (p.to.f2 - p.from.f2) * w, (p.from.f2 + (p.to.f2 - p.from.f2) * w) / 100.0f, kRate);
            f3.Set(p.from.f3 + (p.to.f3 - p.from.f3) * w, (p.from.f3 + (p.to.f3 - p.from.f3) * w) / 120.0f, kRate);
            // Noise smoothed over many updates makes a slow wander of the pitch, at most 2% either
            // way, so the voice sounds less like a machine.
            jitter = 0.9f * jitter + 0.1f * rng.Noise();
        }
        // Falls by equal ratios: the death cry goes from 210 to 75 Hz and passes about 125 Hz
        // halfway.
        const float f0 = p.f0Start * std::pow(p.f0End / p.f0Start, u) * (1.0f + 0.02f * jitter);
        phase += f0 / kRate;
        // Kept within 0 to 1, because the next line turns the phase directly into a sawtooth from
        // -1 to 1.
        phase -= std::floor(phase);
        const float source = soften.Low(static_cast<float>(2.0 * phase - 1.0)) + p.breath * rng.Noise();
        float x = f1.Run(source).band + 0.5f * f2.Run(source).band + 0.25f * f3.Run(source).band;
        // A 15 ms attack, then a curve that reaches zero at the end of the clip. u stays below 1,
        // so pow does not get a negative base.
        float env = std::min(1.0f, t / 0.015f) * std::pow(1.0f - u, 1.5f);
        // Swings the level between 0.6 and 1.
        if (p.tremolo > 0.0f) env *= 0.8f + 0.2f * std::sin(kTwoPi * p.tremolo * t);
        c.s[i] = x * env;
    }
    return Finish(p.name, c);
}

// ---------------------------------------------------------------------------------------------
// Loops

AudioClipPtr Wind() {
    constexpr float kLength = 6.0f, kFade = 0.5f;
    Clip c(kLength + kFade, kRate);
    Rng rng(1616);
    Svf body, whistle;
    float brown = 0.0f;
    for (int i = 0; i < c.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The sweeps below use whole multiples of w, so the filters and the gusts at 6 s stand
        // exactly where they stood at 0. CloseLoop then blends two stretches of the same
        // character.
        const float w = kTwoPi * t / kLength;  // whole cycles over the loop
        if (i % kFilterUpdate == 0) {
            body.Set(420.0f + 260.0f * std::sin(w) + 140.0f * std::sin(3.0f * w + 1.0f), 1.2f, kRate);
            whistle.Set(1200.0f + 300.0f * std::sin(2.0f * w + 0.3f), 6.0f, kRate);
        }
        const float n = rng.Noise();
        // A leaky running sum that favours low frequencies; the 0.985 makes it forget, so it
        // cannot drift away. The whistle takes the raw noise instead, which still has its highs.
        brown = 0.985f * brown + 0.15f * n;
        const float gust = 0.6f + 0.4f * (0.5f + 0.5f * std::sin(2.0f * w + 0.5f));
        c.s[i] = (body.Run(brown).band + 0.15f * whistle.Run(n).band) * gust;
    }
    CloseLoop(c, kFade);
    return Finish("wind_loop", c, true);
}

AudioClipPtr Parachute() {
    // A whole number of samples per flap, 22050 / 15, so 36 flaps make a loop of exactly 52920
    // samples, 2.4 s.
    constexpr int kFlapSamples = 1470;  // 15 flaps a second
    constexpr int kFlaps = 36;
    constexpr float kFade = 0.3f;
    const int len = kFlapSamples * kFlaps;
    Clip c(static_cast<float>(len) / kRate + kFade, kRate);
    Rng rng(1717);
    std::array<float, kFlaps> amp{};
    for (float& a : amp) a = rng.Range(0.6f, 1.0f);
    Svf cloth, air;
    cloth.Set(500.0f, 0.9f, kRate);
    air.Set(1500.0f, 0.7f, kRate);
    for (int i = 0; i < c.size(); ++i) {
        // Wraps, so the extra stretch past the loop length repeats the strengths of the first
        // flaps, the ones it is blended with.
        const int flap = (i / kFlapSamples) % kFlaps;
        const float ph = static_cast<float>(i % kFlapSamples) / kFlapSamples;
        // Full at the start of each flap, zero in the middle and back up at the end. The fourth
        // power narrows it to a snap: a quarter of the way through, it is already down to 0.06.
        const float env = std::pow(0.5f + 0.5f * std::cos(kTwoPi * ph), 4.0f) * amp[flap];
        const float n = rng.Noise();
        c.s[i] = cloth.Run(n).band * env + 0.3f * air.Run(rng.Noise()).low;
    }
    CloseLoop(c, kFade);
    return Finish("parachute_loop", c, true);
}

/// Engine loop: one decaying pulse per firing (a four-beat pattern of strengths), a rumble on the
/// firing frequency's harmonics, and filtered noise.
AudioClipPtr EngineLoop(const char* name, int period, int firings, float pulseTau, float pulseFreq, float noiseLevel,
                    float whineHarmonic, uint32_t seed) {
    constexpr float kFade = 0.25f;
    constexpr std::array<float, 4> kStrength{0.9f, 0.7f, 1.0f, 0.8f};
    // The loop holds a whole number of firings, so the firing tone and its harmonics end on a full
    // cycle. `period` is in samples: 784 * 56 gives 43904 samples, just under 2 s.
    const int len = period * firings;
    Clip c(static_cast<float>(len) / kRate + kFade, kRate);
    Rng rng(seed);
    const float firing = static_cast<float>(kRate) / period;
    Svf hiss;
    hiss.Set(1800.0f, 1.0f, kRate);
    OnePole rumbleNoise(500.0f, kRate);
    for (int i = 0; i < c.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const int k = i / period;
        // Time since the latest firing; each pulse starts again from zero phase.
        const float tp = static_cast<float>(i % period) / kRate;
        float x = kStrength[k % 4] * std::exp(-tp / pulseTau) * std::sin(kTwoPi * pulseFreq * tp);
        x += 0.3f * std::sin(kTwoPi * firing * t) + 0.2f * std::sin(kTwoPi * 2.0f * firing * t + 0.7f) +
             0.1f * std::sin(kTwoPi * 3.0f * firing * t + 1.3f);
        const float n = rng.Noise();
        x += noiseLevel * (rumbleNoise.Low(n) * 2.0f + 0.3f * hiss.Run(n).band);
        // The whine is a multiple of the firing rate, and a whole number keeps it seamless in the
        // loop: 8 times 75 is 600 Hz. Zero turns it off.
        if (whineHarmonic > 0.0f) x += 0.06f * std::sin(kTwoPi * whineHarmonic * firing * t);
        c.s[i] = SoftClip(x, 1.5f);
    }
    CloseLoop(c, kFade);
    // Softens the edges left by pulses that start abruptly. It follows CloseLoop so that filtering
    // works across the seam.
    LoopLowpass(c, 4000.0f);
    return Finish(name, c, true);
}

// ---------------------------------------------------------------------------------------------
// Impacts

AudioClipPtr Crash() {
    Clip c(1.6f, kRate);
    Rng rng(1818);
    // A main impact and a weaker second one 0.22 s later.
    for (float t0 : {0.0f, 0.22f}) {
        const float g = t0 == 0.0f ? 1.0f : 0.6f;
        AddThud(c, t0, 70, 40, 0.15f, g);
        AddNoise(c, t0, 1.2f, Band::Low, [](float t) { return 400.0f + 2600.0f * std::exp(-t / 0.2f); }, 0.8f,
                 [](float t) { return Env(t, 0.002f, 0.2f); }, rng, 0.9f * g);
    }
    // The pitches are not multiples of one another, so they ring like bent metal and not like a
    // note; the higher ones are quieter and die sooner.
    constexpr std::array<float, 5> kFreq{423, 1137, 1873, 2641, 3390};
    constexpr std::array<float, 5> kTau{0.35f, 0.25f, 0.18f, 0.12f, 0.09f};
    constexpr std::array<float, 5> kLevel{0.3f, 0.25f, 0.2f, 0.15f, 0.12f};
    for (size_t k = 0; k < kFreq.size(); ++k) AddPartial(c, 0.002f, kFreq[k], 0.001f, kTau[k], kLevel[k]);
    for (int k = 0; k < 30; ++k) {  // glass
        const float t = rng.Range(0.02f, 0.8f);
        AddClick(c, t, rng.Range(4000, 7000), 8, 0.004f, 0.35f * (1.0f - t), rng);
    }
    return Finish("crash", c);
}

/// A bullet striking sheet metal: a sharp tick and the panel ringing.
AudioClipPtr MetalHit(const char* name, float ring, uint32_t seed) {
    Clip c(0.5f, kRate);
    Rng rng(seed);
    AddClick(c, 0.0f, 3200.0f, 3, 0.004f, 0.9f, rng);
    AddNoise(c, 0.0f, 0.2f, Band::Band, [](float t) { return 2500.0f - 1500.0f * std::min(1.0f, t / 0.1f); }, 1.5f,
             [](float t) { return Env(t, 0.001f, 0.03f); }, rng, 0.6f);
    // Stretched overtones of `ring`, each shorter and quieter the higher it is. For 610 Hz they
    // lie at 610, 964, 1409 and 1873 Hz, and the time constants fall from 120 to 39 ms.
    for (float k : {1.0f, 1.58f, 2.31f, 3.07f}) AddPartial(c, 0.001f, ring * k, 0.001f, 0.12f / k, 0.3f / k);
    return Finish(name, c);
}

/// A tyre squealing over tarmac: a wavering whistle in rough noise.
AudioClipPtr Skid() {
    constexpr float kFade = 0.2f;
    Clip c(1.2f + kFade, kRate);
    Rng rng(2020);
    Svf squeal;
    double phase = 0.0;
    for (int i = 0; i < c.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // This sweep makes exactly three cycles in the 1.2 s loop. The wobbles of the whistle
        // below do not come out even, and the crossfade in CloseLoop bridges them.
        if (i % kFilterUpdate == 0) squeal.Set(1400.0f + 120.0f * std::sin(kTwoPi * 2.5f * t), 6.0f, kRate);
        const float f = 1150.0f + 60.0f * std::sin(kTwoPi * 3.3f * t) + 25.0f * std::sin(kTwoPi * 11.0f * t);
        phase += f / kRate;
        const float x = 0.35f * static_cast<float>(std::sin(kTwoPi * phase)) + 0.8f * squeal.Run(rng.Noise()).band;
        c.s[i] = SoftClip(x, 1.2f);
    }
    CloseLoop(c, kFade);
    return Finish("skid_loop", c, true);
}

AudioClipPtr Explosion() {
    Clip c(2.8f, kRate);
    Rng rng(1919);
    // With a time constant of 0.5 s the rumble would last 3.5 s; the end of the clip cuts it, and
    // Finish fades the cut.
    AddThud(c, 0.0f, 75, 28, 0.5f, 1.0f);
    float brown = 0.0f;
    Svf lp;
    for (int i = 0; i < c.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        if (i % kFilterUpdate == 0) lp.Set(150.0f + 2500.0f * std::exp(-t / 0.25f), 0.8f, kRate);
        brown = 0.97f * brown + 0.25f * rng.Noise();
        // Adds to the thud already in the buffer, so this must stay a += and come after it.
        c.s[i] += lp.Run(brown).low * Env(t, 0.003f, 0.9f) * 1.2f;
    }
    for (int k = 0; k < 70; ++k) {  // crackle and debris
        // Squaring crowds the debris towards the start: a draw of 0.5 gives 0.425 s, and the
        // latest lands just before 1.55 s.
        const float t = 0.05f + 1.5f * std::pow(rng.Uniform(), 2.0f);
        AddClick(c, t, rng.Range(1500, 4000), 2, 0.003f, 0.3f * std::exp(-t / 0.6f), rng);
    }
    // Done last, over everything, so rumble, blast and debris are pressed together into one loud
    // body.
    for (float& v : c.s) v = SoftClip(v, 2.0f);
    return Finish("explosion", c);
}

// ---------------------------------------------------------------------------------------------
// Interface

AudioClipPtr UiClick() {
    Clip c(0.06f, kRate);
    Rng rng(2020);
    // The explicit length fills the whole clip.
    AddPartial(c, 0.0f, 2000, 0.0005f, 0.008f, 1.0f, 0.06f);
    AddClick(c, 0.0f, 3500, 3, 0.002f, 0.3f, rng);
    return Finish("ui_click", c);
}

AudioClipPtr Tone(const char* name, std::initializer_list<float> freqs, float length) {
    Clip c(length, kRate);
    const float release = 0.06f;
    for (int i = 0; i < c.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // A 4 ms attack, a straight release to zero over the last 60 ms, and a slow decay that has
        // reached only about half by the end. With length as its scale, short and long tones keep
        // the same shape.
        const float env = std::min(1.0f, t / 0.004f) * std::min(1.0f, (length - t) / release) * std::exp(-t / (length * 1.5f));
        float x = 0.0f;
        // Each pitch gets its second and third harmonic. More pitches give a bigger sum, which
        // Finish scales back.
        for (float f : freqs)
            x += std::sin(kTwoPi * f * t) + 0.3f * std::sin(kTwoPi * 2.0f * f * t) + 0.15f * std::sin(kTwoPi * 3.0f * f * t);
        c.s[i] = x * env;
    }
    return Finish(name, c);
}

// ---------------------------------------------------------------------------------------------
// Music: a small four-channel sequencer (pulse lead, pulse arpeggio, triangle bass, noise drums).

constexpr int kStepsPerBar = 16;

struct Chord {
    int root;  // MIDI note of the chord's root, around the third octave
    // Chooses a third of 3 semitones instead of 4; the fifth is 7 in both cases.
    bool minor;
};

// Everything Music needs for one looping tune. progression, scale and leadRhythm must not be
// empty, since the code indexes them modulo their size or builds the melody from them.
struct Song {
    const char* name;
    float bpm;
    std::vector<Chord> progression;  // one chord a bar, repeated to fill the song
    // Should be a multiple of four: the lead is laid in four-bar phrases, and left-over bars would
    // have no melody.
    int bars;
    std::vector<int> scale;           // semitones above the key's root
    int key;                          // MIDI root of the key
    // Ascending, from 0 to 15; the gap to the next entry is the length of the note. Entries
    // divisible by 4 are strong beats and get chord tones.
    std::vector<int> leadRhythm;      // steps of a bar where the lead plays
    float leadDuty;
    bool drivingBass;
    // Kick on each beat and a hat on each step, instead of the looser pattern.
    bool fourOnTheFloor;
    uint32_t seed;
};

// Note 69 is 440 Hz and twelve notes double it, so 57 gives 220 Hz.
float MidiHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

enum class Wave { Pulse, Triangle };

/// Adds a note at a loop-relative sample, wrapping round the end of the loop.
void AddNote(std::vector<float>& mix, int start, int length, float midi, Wave wave, float duty, float level,
             float vibrato, int rate) {
    // `mix` is the whole song. Writing past its end continues at the beginning, so the tail of the
    // last note sounds over the first bar and the tune needs no CloseLoop. start must not be
    // negative.
    const int n = static_cast<int>(mix.size());
    // 25 ms, added after `length`, so a note takes up more samples than asked for.
    const int release = rate / 40;
    const float step = MidiHz(midi) / rate;
    const float attack = 0.004f * rate;
    const float decayStep = std::exp(-1.0f / (0.08f * rate));  // the sustain falls to 55% with 80 ms
    float decay = 1.0f;
    float phase = 0.0f;
    int at = start % n;
    for (int i = 0; i < length + release; ++i) {
        float env = std::min(1.0f, i / attack) * (0.55f + 0.45f * decay);
        decay *= decayStep;
        if (i > length) env *= 1.0f - static_cast<float>(i - length) / release;
        float inc = step;
        if (vibrato > 0.0f) {
            const float t = static_cast<float>(i) / rate;
            // The vibrato bends the pitch by at most 0.4%, about 7 cents, and grows in over the
            // first 0.2 s so that short notes stay straight.
            inc *= 1.0f + 0.004f * std::sin(kTwoPi * vibrato * t) * std::min(1.0f, t / 0.2f);
        }
        phase += inc;
        // One subtraction is enough, because a note moves far less than a full cycle per sample.
        if (phase >= 1.0f) phase -= 1.0f;
        // The pulse is +1 for the `duty` share of the cycle and -1 for the rest. The triangle runs
        // from -1 at phase 0 to 1 at phase 0.5 and back.
        const float v = wave == Wave::Pulse ? (phase < duty ? 1.0f : -1.0f) : 1.0f - 4.0f * std::fabs(phase - 0.5f);
        mix[at] += v * env * level;
        if (++at == n) at = 0;
    }
}

enum class Drum { Kick, Snare, Hat };

// Adds one drum hit, wrapping round the end as AddNote does. Snare and hat draw one random number
// per sample and the kick none, so the drum pattern decides which noise each later hit gets.
void AddDrum(std::vector<float>& mix, int start, Drum d, float level, Rng& rng, int rate) {
    const int n = static_cast<int>(mix.size());
    const float dur = d == Drum::Kick ? 0.25f : d == Drum::Snare ? 0.2f : 0.05f;
    const int len = static_cast<int>(dur * rate);
    double phase = 0.0;
    OnePole hp(6000.0f, rate);
    // Decays as per-sample factors: fast (pitch drop, snare tone, hat) and slow (body).
    const float fastTau = d == Drum::Kick ? 0.02f : d == Drum::Snare ? 0.03f : 0.012f;
    const float slowTau = d == Drum::Kick ? 0.06f : 0.05f;
    const float fastStep = std::exp(-1.0f / (fastTau * rate)), slowStep = std::exp(-1.0f / (slowTau * rate));
    float fast = 1.0f, slow = 1.0f;
    for (int i = 0; i < len; ++i) {
        const float t = static_cast<float>(i) / rate;
        float v = 0.0f;
        switch (d) {
            case Drum::Kick:
                // The pitch drops from 150 to 50 Hz with the fast decay, while the level follows
                // the slow one.
                phase += (50.0f + 100.0f * fast) / rate;
                v = static_cast<float>(std::sin(kTwoPi * phase)) * slow;
                break;
            case Drum::Snare:
                v = rng.Noise() * slow * 0.8f + std::sin(kTwoPi * 180.0f * t) * fast * 0.5f;
                break;
            case Drum::Hat:
                v = hp.High(rng.Noise()) * fast;
                break;
        }
        fast *= fastStep;
        slow *= slowStep;
        // The last 5 ms fade in a straight line, so the cut at `len` does not click.
        mix[(start + i) % n] += v * level * std::min(1.0f, (len - i) / (0.005f * rate));
    }
}

/// The nearest note of the scale at or above `midi`, as a scale index counted from the key.
int ScaleIndexNear(const Song& s, int midi) {
    // Looks both ways and takes the closest note; on a tie the lower one wins, because the search
    // climbs and only a strictly smaller distance replaces the best. In kMenuSong (key 57) note 58
    // lies between 57 and 59 and gives index 0.
    const int size = static_cast<int>(s.scale.size());
    int best = 0, bestDist = 1000;
    for (int idx = -size * 2; idx < size * 5; ++idx) {
        // Division rounding down, so indices below the key work too. With seven notes, index -1 is
        // octave -1 and scale entry 6, the note just under the key.
        const int octave = idx >= 0 ? idx / size : -((-idx + size - 1) / size);
        const int note = s.key + 12 * octave + s.scale[((idx % size) + size) % size];
        const int dist = std::abs(note - midi);
        if (dist < bestDist) {
            bestDist = dist;
            best = idx;
        }
    }
    return best;
}

// Turns a scale index back into a MIDI note: in kMenuSong index 8 is 57 + 12 + 2 = 71.
int ScaleNote(const Song& s, int idx) {
    const int size = static_cast<int>(s.scale.size());
    const int octave = idx >= 0 ? idx / size : -((-idx + size - 1) / size);
    return s.key + 12 * octave + s.scale[((idx % size) + size) % size];
}

/// One four-bar melody: (step within the phrase, length in steps, MIDI note).
struct MelodyNote {
    int step, length, midi;
};

std::vector<MelodyNote> Phrase(const Song& s, int firstBar, Rng& rng) {
    std::vector<MelodyNote> out;
    // The line starts near a fifth above the key's second octave.
    int idx = ScaleIndexNear(s, s.key + 12 + 7);
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& ch = s.progression[(firstBar + bar) % s.progression.size()];
        const int third = ch.minor ? 3 : 4;
        for (size_t r = 0; r < s.leadRhythm.size(); ++r) {
            const int step = s.leadRhythm[r];
            // A note lasts until the next one starts; the last one of a bar lasts until the bar
            // line.
            const int next = r + 1 < s.leadRhythm.size() ? s.leadRhythm[r + 1] : kStepsPerBar;
            if (step % 4 == 0) {
                // Strong beats land on a chord tone near the line.
                const int current = ScaleNote(s, idx);
                int bestNote = current, bestDist = 1000;
                for (int octave = 1; octave <= 3; ++octave)
                    for (int iv : {0, third, 7}) {
                        const int cand = ch.root + 12 * octave + iv;
                        // Keeps the tune in a band above the bass. If no chord tone fits, the line
                        // stays on its current note.
                        if (cand < s.key + 9 || cand > s.key + 31) continue;
                        // Now and then a candidate is handled as if it were two semitones further
                        // off, so the nearest tone does not win each time. This is how differently
                        // seeded phrases part ways over the same chords.
                        const int d = std::abs(cand - current) + (rng.Uniform() < 0.3f ? 2 : 0);
                        if (d < bestDist) {
                            bestDist = d;
                            bestNote = cand;
                        }
                    }
                // The chord tone may lie outside the scale. In kMatchSong the C of the C major
                // chord does: C is written, while idx moves on to C sharp, the nearest scale note.
                idx = ScaleIndexNear(s, bestNote);
                out.push_back({bar * kStepsPerBar + step, next - step, bestNote});
                continue;
            }
            const float r01 = rng.Uniform();
            // 35% each for one step up or down, 15% each for two.
            idx += r01 < 0.35f ? 1 : r01 < 0.7f ? -1 : r01 < 0.85f ? 2 : -2;
            // Stops a run of steps in one direction from carrying the line out of its range.
            idx = std::clamp(idx, ScaleIndexNear(s, s.key + 10), ScaleIndexNear(s, s.key + 29));
            out.push_back({bar * kStepsPerBar + step, next - step, ScaleNote(s, idx)});
        }
    }
    return out;
}

AudioClipPtr Music(const Song& s) {
    // Samples per sixteenth note, rounded to a whole number so that each step starts on a sample:
    // 2953 at 112 bpm and 2297 at 144. The tempo shifts slightly, but the parts cannot drift
    // apart.
    const int stepSamples = static_cast<int>(std::lround(kRate * 60.0 / s.bpm / 4.0));
    const int steps = s.bars * kStepsPerBar;
    std::vector<float> mix(static_cast<size_t>(steps) * stepSamples, 0.0f);
    // Used by the drums only. The phrases have generators of their own, so a change to the drums
    // leaves the melody as it was.
    Rng rng(s.seed);

    // Melody: phrases A, B, A... with every other A varied in its last bar.
    Rng melodyA(s.seed + 1), melodyB(s.seed + 2);
    const std::vector<MelodyNote> a = Phrase(s, 0, melodyA);
    // Same chords as A; only the seed makes it a different tune.
    const std::vector<MelodyNote> b = Phrase(s, 0, melodyB);
    const int phrases = s.bars / 4;
    for (int ph = 0; ph < phrases; ++ph) {
        const bool isB = ph % 2 == 1;
        const std::vector<MelodyNote>& line = isB ? b : a;
        for (const MelodyNote& n : line) {
            int midi = n.midi;
            // Holds for every A after the first. In its last bar, the notes off the first and
            // third beats move up one scale step, so the phrase ends differently. Sixteen bars
            // give A, B, varied A, B.
            if (!isB && ph >= 2 && n.step >= 3 * kStepsPerBar && n.step % 8 != 0)
                midi = ScaleNote(s, ScaleIndexNear(s, midi) + 1);
            // Ending a quarter step early leaves room for the 551-sample release: the gap is 738
            // samples in the menu tune and 574 in the match tune, so a lead note is silent before
            // the next begins. A faster tempo would make them overlap.
            AddNote(mix, (ph * 4 * kStepsPerBar + n.step) * stepSamples, n.length * stepSamples - stepSamples / 4,
                    static_cast<float>(midi), Wave::Pulse, s.leadDuty, 0.2f, 5.0f, kRate);
        }
    }

    for (int bar = 0; bar < s.bars; ++bar) {
        const Chord& ch = s.progression[bar % s.progression.size()];
        const int barStart = bar * kStepsPerBar;
        const std::array<int, 3> tones{0, ch.minor ? 3 : 4, 7};
        // Arpeggio.
        for (int st = 0; st < kStepsPerBar; ++st) {
            // Root, third and fifth, then the same an octave up: a six-step figure that starts
            // afresh in each bar. For A minor it is 69, 72, 76, 81, 84, 88.
            const int note = ch.root + 12 + tones[st % 3] + (st % 6 >= 3 ? 12 : 0);
            AddNote(mix, (barStart + st) * stepSamples, stepSamples / 2, static_cast<float>(note), Wave::Pulse, 0.125f,
                    0.06f, 0.0f, kRate);
        }
        // Bass.
        if (s.drivingBass) {
            // Eighth notes on the root, with the last of each half bar an octave higher.
            for (int st = 0; st < kStepsPerBar; st += 2)
                AddNote(mix, (barStart + st) * stepSamples, stepSamples * 2 - stepSamples / 3,
                        static_cast<float>(ch.root - 12 + (st % 8 == 6 ? 12 : 0)), Wave::Triangle, 0.5f, 0.35f, 0.0f, kRate);
        } else {
            // Pairs of start step and length in steps. The note at step 14 is the fifth and leads
            // into the next bar.
            for (auto [st, len] : std::array<std::pair<int, int>, 4>{{{0, 5}, {6, 2}, {8, 5}, {14, 2}}})
                AddNote(mix, (barStart + st) * stepSamples, stepSamples * len - stepSamples / 3,
                        static_cast<float>(ch.root - 12 + (st == 14 ? 7 : 0)), Wave::Triangle, 0.5f, 0.35f, 0.0f, kRate);
        }
        // Drums; the last bar of each phrase ends with a fill.
        const bool fill = bar % 4 == 3;
        for (int st = 0; st < kStepsPerBar; ++st) {
            const int at = (barStart + st) * stepSamples;
            const bool kick = s.fourOnTheFloor ? st % 4 == 0 : (st == 0 || st == 8 || st == 10);
            if (kick) AddDrum(mix, at, Drum::Kick, 0.55f, rng, kRate);
            // In the fill, steps 13 to 15 are softer than the backbeat at steps 4 and 12, so they
            // sound like a run-up to the next phrase.
            if (st == 4 || st == 12 || (fill && st >= 13)) AddDrum(mix, at, Drum::Snare, fill && st >= 13 ? 0.18f : 0.25f, rng, kRate);
            // The hats halfway between the beats are the louder ones.
            if (st % 2 == 0 || s.fourOnTheFloor) AddDrum(mix, at, Drum::Hat, st % 4 == 2 ? 0.09f : 0.05f, rng, kRate);
        }
    }

    // An empty clip that takes over the finished mix, so the loop helpers and Finish can work on
    // it without a copy.
    Clip c(0.0f, kRate);
    c.s = std::move(mix);
    LoopLowpass(c, 6000.0f);
    return Finish(s.name, c, true);
}

// Holds vectors, so it is set up at program start and not at compile time. Sounds() should
// therefore not be called from the static initialisers of other files, which may run earlier.
const Song kMenuSong{"music_menu",
                     112.0f,
                     {{57, true}, {53, false}, {48, false}, {55, false}},  // Am F C G
                     12,
                     {0, 2, 3, 5, 7, 8, 10},  // natural minor
                     57,
                     {0, 3, 6, 8, 12, 14},
                     0.25f,
                     false,
                     false,
                     2121};

const Song kMatchSong{"music_match",
                      144.0f,
                      {{50, true}, {46, false}, {48, false}, {45, false}},  // Dm Bb C A
                      16,
                      {0, 2, 3, 5, 7, 8, 11},  // harmonic minor
                      50,
                      {0, 2, 4, 6, 7, 8, 10, 12, 14},
                      0.5f,
                      true,
                      true,
                      2222};

}  // namespace

// Kept by hand: a clip that BuildSounds sets but this list lacks does not reach whoever walks over
// the set.
std::vector<AudioClipPtr> SoundSet::all() const {
    return {pistolShot, smgShot,     rifleShot,    sniperShot, shotgunShot,   reload,        weaponPickup,
            weaponDrop, footstepGrass, footstepConcrete, footstepWood, footstepSand, footstepWater, pain1,
            pain2,      pain3,       death,        splash,     swimStroke,    wind,          parachute,
            carIdle,    carDrive,    crash,        explosion,  uiClick,       countdown3,    countdown2,
            countdown1, countdownGo, musicMenu,    musicMatch, metalHit1,  metalHit2,     metalHit3,     skid};
}

// Must match the clips finished with loop = true; those have no end fade and are made to run on
// from end to start.
std::vector<AudioClipPtr> SoundSet::loops() const { return {wind, parachute, carIdle, carDrive, musicMenu, musicMatch, skid}; }

// Each generator seeds its own Rng, or uses none, so these lines can be moved or removed without
// changing the other clips.
SoundSet BuildSounds() {
    SoundSet s;
    s.pistolShot = Gunshot(kPistol);
    s.smgShot = Gunshot(kSmg);
    s.rifleShot = Gunshot(kRifle);
    s.sniperShot = Gunshot(kSniper);
    s.shotgunShot = Gunshot(kShotgun);
    s.reload = Reload();
    s.weaponPickup = WeaponPickup();
    s.weaponDrop = WeaponDrop();
    s.footstepGrass = FootstepGrass();
    s.footstepConcrete = FootstepConcrete();
    s.footstepWood = FootstepWood();
    s.footstepSand = FootstepSand();
    s.footstepWater = FootstepWater();
    s.pain1 = Cry({"pain_1", 0.32f, 185, 135, kA, kAh, 0.08f, 0.0f, 3131});
    s.pain2 = Cry({"pain_2", 0.42f, 240, 170, kE, kA, 0.12f, 0.0f, 3232});
    s.pain3 = Cry({"pain_3", 0.36f, 160, 115, kO, kU, 0.2f, 0.0f, 3333});
    s.death = Cry({"death", 1.2f, 210, 75, kA, kO, 0.15f, 6.0f, 3434});
    s.splash = Splash();
    s.swimStroke = SwimStroke();
    s.wind = Wind();
    s.parachute = Parachute();
    // Period in samples, then the number of firings.
    s.carIdle = EngineLoop("car_idle_loop", 784, 56, 0.012f, 70.0f, 0.25f, 0.0f, 3535);   // 28 firings a second
    s.carDrive = EngineLoop("car_drive_loop", 294, 150, 0.005f, 140.0f, 0.45f, 8.0f, 3636);  // 75 a second, gear whine
    s.crash = Crash();
    s.explosion = Explosion();
    s.uiClick = UiClick();
    // The notes C, D and E climb with the count, and the go signal answers with a longer C and G
    // above them.
    s.countdown3 = Tone("countdown_3", {523.25f}, 0.3f);
    s.countdown2 = Tone("countdown_2", {587.33f}, 0.3f);
    s.countdown1 = Tone("countdown_1", {659.25f}, 0.3f);
    s.countdownGo = Tone("countdown_go", {1046.5f, 783.99f}, 0.7f);
    s.musicMenu = Music(kMenuSong);
    s.musicMatch = Music(kMatchSong);
    // Ring pitch and seed both differ, so hits in quick succession need not sound alike.
    s.metalHit1 = MetalHit("metal_hit_1", 610.0f, 3737);
    s.metalHit2 = MetalHit("metal_hit_2", 745.0f, 3838);
    s.metalHit3 = MetalHit("metal_hit_3", 890.0f, 3939);
    s.skid = Skid();
    return s;
}

const SoundSet& Sounds() {
    // Built on the first call, which therefore takes as long as synthesising everything; later
    // calls return the same set. C++ runs this initialisation once, even when several threads call
    // at the same time, and the others wait for it.
    static const SoundSet set = BuildSounds();
    return set;
}

}  // namespace content
