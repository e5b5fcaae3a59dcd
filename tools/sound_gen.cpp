// Writes the game's sound effects as 16-bit mono WAV files at 44,100 Hz: no
// recorded sounds exist, so every effect is synthesised from a few simple
// recipes (voices, thumps, noise bursts, bells, sweeps), each category with
// its own timbre and each numbered variation a little different.
//
//   sound_gen <folder>           the 68 effects into <folder> and the female
//                                voice's samples into <folder>/female
//   sound_gen --tracks <folder>  three short music tracks track1.wav .. track3.wav
//
// The output is the same on every run (own noise generator, fixed seeds).
// Returns 0, or 1 when a file cannot be written.

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/wav_header.h"

namespace {

// Every length given in seconds becomes a sample count as seconds * RATE, truncated, so 0.12 s
// gives 5292 samples.
const int RATE = 44100;
const double PI = 3.14159265358979323846;

typedef std::vector<float> Wave;

// Shared by all noise users. noise_seed resets it, so a file's samples depend on the seed set
// before it and on every noise() call made since, in order.
uint32_t noise_state = 1;

// The multiply spreads neighbouring seeds such as 100 and 101 far apart in the 32-bit state, and
// unsigned overflow simply wraps.
void noise_seed(uint32_t seed) { noise_state = seed * 2654435761u + 1; }

// White noise in -1..1.
float noise()
{
    // A linear congruential step; the arithmetic is modulo 2^32 through unsigned wrap-around.
    noise_state = noise_state * 1664525u + 1013904223u;
    // Takes bits 8 to 23 and skips the low bits, whose period is short. 0..65535 divided by 32768,
    // minus 1, gives -1 up to about 0.99997.
    return (float)((noise_state >> 8) & 0xFFFF) / 32768.0f - 1.0f;
}

Wave silence(double seconds) { return Wave((size_t)(seconds * RATE), 0.0f); }

void mix_into(Wave& dst, const Wave& src, double at_seconds, float gain)
{
    // The offset is truncated to a whole sample, so 0.08 s lands at sample 3528.
    const size_t at = (size_t)(at_seconds * RATE);
    // Grows dst with zeros when src runs past its end, so callers may mix anywhere without sizing
    // the target first.
    if (dst.size() < at + src.size())
        dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); i++)
        dst[at + i] += src[i] * gain;
}

// Attack, then exponential decay with the given time constant.
float env_exp(double t, double attack, double decay)
{
    // Linear rise from 0 to 1 over attack. At t = attack + decay the value is e^-1, about 0.37.
    if (t < attack)
        return (float)(t / attack);
    return (float)std::exp(-(t - attack) / decay);
}

// Attack, hold, linear release over the whole length.
float env_ahr(double t, double len, double attack, double release)
{
    if (t < attack)
        return (float)(t / attack);
    // Falls linearly to 0 at len, and fmax clamps past the end. With len 0.5 and release 0.25, t =
    // 0.4 gives 0.4.
    if (t > len - release)
        return (float)std::fmax(0.0, (len - t) / release);
    return 1.0f;
}

// A resonant band-pass (biquad, constant peak gain).
struct BandPass {
    double b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Band-pass with a constant 0 dB peak. Its b1 coefficient is zero, so it is not stored. Every
    // coefficient is divided by a0, which leaves run() free of divisions.
    void set(double freq, double q)
    {
        const double w = 2.0 * PI * freq / RATE;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2.0 * std::cos(w) / a0;
        a2 = (1.0 - alpha) / a0;
    }
    float run(float x)
    {
        // Direct-form difference equation: x1 and x2 are the last inputs, y1 and y2 the last
        // outputs. Because this state carries between calls, each signal stream needs its own
        // filter.
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return (float)y;
    }
};

struct LowPass {
    double a = 0, y = 0;
    // One-pole smoothing coefficient. For 900 Hz, a = 1 - exp(-0.1282), about 0.120.
    void set(double freq) { a = 1.0 - std::exp(-2.0 * PI * freq / RATE); }
    float run(float x)
    {
        // The output moves the fraction a of the way toward each new input.
        y += a * (x - y);
        return (float)y;
    }
};

void normalise(Wave& w, float peak)
{
    float m = 0.0f;
    for (float s : w)
        m = std::fmax(m, std::fabs(s));
    // An all-zero wave is left as it is, avoiding a division by zero.
    if (m <= 0.0f)
        return;
    for (float& s : w)
        s *= peak / m;
}

// A voice: a buzzing source with the pitch gliding from f0 to f1 through two
// formant filters; breath adds noise, vibrato wobbles the pitch.
Wave voice(double f0, double f1, double len, double form1, double form2, double breath, double vibrato)
{
    Wave w = silence(len);
    BandPass a, b;
    a.set(form1, 5.0);
    b.set(form2, 7.0);
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); i++) {
        const double t = (double)i / RATE;
        const double u = t / len;
        // The pitch glides linearly from f0 to f1 over the length. Vibrato scales it by up to
        // ±vibrato at 6 Hz.
        const double f = (f0 + (f1 - f0) * u) * (1.0 + vibrato * std::sin(2.0 * PI * 6.0 * t));
        phase += f / RATE;
        // Wrapping the phase into 0..1 keeps the sawtooth 2*phase-1 within -1..1 and holds
        // precision over long sounds.
        phase -= std::floor(phase);
        const float src = (float)(2.0 * phase - 1.0) + (float)breath * noise();
        const float v = a.run(src) + 0.6f * b.run(src);
        // 20 ms attack, then a fade over the last 45 % of the length.
        w[i] = v * env_ahr(t, len, 0.02, len * 0.45);
    }
    normalise(w, 0.8f);
    return w;
}

// A body blow: a low sine falling in pitch under a short filtered noise burst.
Wave thump(double f0, double f1, double len, double noise_amt, double noise_cut, double decay)
{
    Wave w = silence(len);
    LowPass lp;
    lp.set(noise_cut);
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); i++) {
        const double t = (double)i / RATE;
        // Frequency falls exponentially from f0 toward f1, with a time constant of a quarter of
        // len. For 420, 180 and 0.12 s, t = 0.03 gives about 268 Hz.
        const double f = f1 + (f0 - f1) * std::exp(-t / (len * 0.25));
        phase += f / RATE;
        const float body = (float)std::sin(2.0 * PI * phase) * env_exp(t, 0.002, decay);
        // The grit fades 2.5 times faster than the body, so it marks only the moment of impact.
        const float grit = lp.run(noise()) * (float)noise_amt * env_exp(t, 0.001, decay * 0.4);
        w[i] = body + grit;
    }
    normalise(w, 0.85f);
    return w;
}

// A crunch: noise chopped into random crackles over a dull blow.
Wave crunch(double len, double density, uint32_t seed)
{
    // Seeding before thump makes both the thump's grit and the crackles follow from this seed.
    noise_seed(seed);
    Wave w = thump(140, 60, len, 0.6, 1800, len * 0.3);
    BandPass bp;
    bp.set(2500, 1.2);
    float gate = 0.0f;
    for (size_t i = 0; i < w.size(); i++) {
        const double t = (double)i / RATE;
        // The chance per sample is (density * 0.002) / 2. Density 4 gives 0.4 %, about 176
        // crackles a second.
        if (noise() > 1.0f - (float)density * 0.002f)
            gate = 1.0f;
        // Each crackle decays to about 1/e after roughly 250 samples, about 5.7 ms.
        gate *= 0.996f;
        w[i] += bp.run(noise()) * gate * 3.0f * env_exp(t, 0.001, len * 0.5);
    }
    normalise(w, 0.85f);
    return w;
}

// Air moving past a limb: band-passed noise whose centre rises and falls.
Wave swoosh(double len, double lo, double hi)
{
    Wave w = silence(len);
    BandPass bp;
    for (size_t i = 0; i < w.size(); i++) {
        const double u = (double)i / (double)w.size();
        const double bell = std::sin(PI * u);
        // The filter centre is retuned only every 64 samples; its state carries over between
        // retunings.
        if (i % 64 == 0)
            bp.set(lo + (hi - lo) * bell, 2.0);
        // Squaring the sin(PI*u) bell makes the loudness swell and fade more softly than the
        // centre frequency moves.
        w[i] = bp.run(noise()) * (float)(bell * bell);
    }
    normalise(w, 0.7f);
    return w;
}

// A struck bell or bar: inharmonic partials decaying at their own rates.
Wave bell(double f, double len, const double* ratios, int count, double decay)
{
    Wave w = silence(len);
    for (int k = 0; k < count; k++) {
        const double fk = f * ratios[k];
        // Skips partials above RATE/2.2, about 20 kHz, keeping them below the 22,050 Hz Nyquist
        // limit.
        if (fk > RATE / 2.2)
            continue;
        // Higher partials decay faster and sound weaker. The second partial gets decay/1.6 and
        // gain 1/2.
        const double dk = decay / (1.0 + 0.6 * k);
        const float gain = 1.0f / (float)(1 + k);
        for (size_t i = 0; i < w.size(); i++) {
            const double t = (double)i / RATE;
            w[i] += gain * (float)std::sin(2.0 * PI * fk * t) * env_exp(t, 0.002, dk);
        }
    }
    normalise(w, 0.75f);
    return w;
}

// The count passed to bell must not exceed the table's length. The calls below pass 4, 5, 6 and 3
// respectively.
const double BELL[] = {1.0, 2.76, 5.40, 8.93};
const double METAL[] = {1.0, 2.41, 3.86, 5.93, 7.77};
const double GONG[] = {1.0, 1.52, 2.03, 2.61, 3.33, 4.17};
const double CHIME[] = {1.0, 3.0, 5.2};

// A plain tone with a short attack and release; square adds odd harmonics.
Wave tone(double f0, double f1, double len, double square)
{
    Wave w = silence(len);
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); i++) {
        const double t = (double)i / RATE;
        phase += (f0 + (f1 - f0) * t / len) / RATE;
        const double s = std::sin(2.0 * PI * phase);
        const double sq = s >= 0 ? 1.0 : -1.0;
        // square = 1 gives a pure square wave at half amplitude; 0 gives a pure sine. The release
        // covers the last half of the length.
        w[i] = (float)((1.0 - square) * s + square * 0.5 * sq) * env_ahr(t, len, 0.004, len * 0.5);
    }
    normalise(w, 0.6f);
    return w;
}

// Liquid: low-passed noise under a few falling droplet chirps.
Wave splash(double len, int drops, uint32_t seed)
{
    noise_seed(seed);
    Wave w = silence(len);
    LowPass lp;
    lp.set(900);
    for (size_t i = 0; i < w.size(); i++) {
        const double t = (double)i / RATE;
        w[i] = lp.run(noise()) * 0.8f * env_exp(t, 0.003, len * 0.3);
    }
    for (int d = 0; d < drops; d++) {
        // Because noise() spans -1..1, drops start anywhere in 0..0.7*len. A late drop can run
        // past len, and mix_into then lengthens the wave.
        const double at = len * 0.7 * (0.5 + 0.5 * noise());
        // Drops start between 400 and 1400 Hz and fall an octave over 50 ms. tone draws no noise,
        // so only the bed and these two calls use the seed.
        const double f = 900.0 + 500.0 * noise();
        mix_into(w, tone(f, f * 0.5, 0.05, 0.0), at, 0.4f);
    }
    normalise(w, 0.7f);
    return w;
}

Wave concat(const std::vector<Wave>& parts, double gap)
{
    Wave w;
    double at = 0.0;
    for (const Wave& p : parts) {
        mix_into(w, p, at, 1.0f);
        // Parts abut when gap is 0. The final normalise lifts even a single part, as in
        // menu_click, to a 0.75 peak.
        at += (double)p.size() / RATE + gap;
    }
    normalise(w, 0.75f);
    return w;
}

Wave tremolo(Wave w, double rate, double depth)
{
    for (size_t i = 0; i < w.size(); i++)
        w[i] *= (float)(1.0 - depth * 0.5 * (1.0 + std::sin(2.0 * PI * rate * i / RATE)));
    return w;
}

int write_wav(const std::string& path, const Wave& w)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "Unable to open %s\n", path.c_str());
        return 1;
    }
    write_wav_header(f, (uint32_t)w.size());
    for (float s : w) {
        const float c = std::fmax(-1.0f, std::fmin(1.0f, s));
        // Samples are clamped, then scaled and rounded: 0.25 gives 8192.
        const int16_t v = (int16_t)std::lrint(c * 32767.0f);
        fwrite(&v, 2, 1, f);
    }
    // The per-sample fwrite results are not checked. The stream's error flag records any failure,
    // so it is tested together with fclose.
    const int bad = ferror(f);
    if (fclose(f) != 0 || bad) {
        fprintf(stderr, "Unable to write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

// The voiced effects in one voice; pitch, formants and length scale the voice.
int write_voice(const std::string& dir, double pitch, double formant, double stretch)
{
    int failed = 0;
    for (int i = 0; i < 8; i++) {
        noise_seed(100 + i);
        // Lengths grow by 60 ms per variation, 0.25 s to 0.67 s at stretch 1. The base pitch
        // cycles through 190, 202 and 214. For i = 4: f0 = 202, len 0.49 s, formants 810 and 1100.
        const double len = (0.25 + 0.06 * i) * stretch;
        const double f0 = (190.0 + 12.0 * (i % 3)) * pitch;
        const Wave w = voice(f0 * 1.15, f0 * 0.8, len, (650 + 40 * i) * formant, (1100 + 60 * (i % 4)) * formant,
                             0.15 + 0.04 * i, 0.01 + 0.004 * i);
        // OR-ing the results lets every file be attempted; the result is 1 if any write failed.
        failed |= write_wav(dir + "/pain" + std::to_string(i + 1) + ".wav", w);
    }
    noise_seed(200);
    failed |= write_wav(dir + "/shout.wav",
                        voice(230 * pitch, 190 * pitch, 0.45 * stretch, 750 * formant, 1250 * formant, 0.2, 0.02));
    noise_seed(201);
    failed |= write_wav(dir + "/kiai.wav",
                        voice(210 * pitch, 320 * pitch, 0.5 * stretch, 700 * formant, 1700 * formant, 0.25, 0.01));
    return failed;
}

int write_effects(const std::string& dir)
{
    int failed = write_voice(dir, 1.0, 1.0, 1.0);
    // put folds each write's result into failed, so one bad file does not stop the rest.
    auto put = [&](const char* name, const Wave& w) { failed |= write_wav(dir + "/" + name, w); };
    for (int i = 0; i < 3; i++) {
        noise_seed(300 + i);
        put(("body_hit_head" + std::to_string(i + 1) + ".wav").c_str(),
            thump(420 - 60 * i, 180 - 30 * i, 0.12 + 0.05 * i, 0.9 + 0.3 * i, 5000, 0.04 + 0.02 * i));
    }
    for (int i = 0; i < 5; i++) {
        noise_seed(310 + i);
        put(("body_hit" + std::to_string(i + 1) + ".wav").c_str(),
            thump(200 - 20 * i, 70 - 5 * i, 0.15 + 0.05 * i, 0.5 + 0.15 * i, 2500 - 250 * i, 0.05 + 0.02 * i));
    }
    noise_seed(320);
    put("body_impact_hard1.wav", thump(120, 45, 0.35, 0.8, 1500, 0.1));
    noise_seed(321);
    put("body_impact_hard2.wav", thump(105, 40, 0.45, 1.0, 1200, 0.14));
    noise_seed(322);
    put("body_impact_soft1.wav", thump(150, 70, 0.22, 0.5, 700, 0.06));
    noise_seed(323);
    put("body_impact_soft2.wav", thump(135, 60, 0.26, 0.6, 600, 0.07));
    noise_seed(324);
    put("body_impact_mini1.wav", thump(260, 140, 0.08, 0.4, 1500, 0.02));
    noise_seed(325);
    put("body_impact_mini2.wav", thump(230, 120, 0.1, 0.5, 1300, 0.025));
    // crunch seeds itself. tone and bell draw no noise, which is why several calls below have no
    // noise_seed before them.
    for (int i = 0; i < 5; i++)
        put(("dismember" + std::to_string(i + 1) + ".wav").c_str(), crunch(0.35 + 0.05 * i, 4 + 2 * i, 400 + i));
    noise_seed(410);
    put("body_swoosh_hand.wav", swoosh(0.22, 900, 3200));
    noise_seed(411);
    put("body_swoosh_feet.wav", swoosh(0.32, 400, 1800));
    noise_seed(412);
    put("body_swoosh.wav", swoosh(0.28, 600, 2400));
    noise_seed(413);
    put("footstep.wav", thump(160, 90, 0.12, 0.7, 900, 0.03));
    put("menu_click.wav", concat({tone(2600, 2400, 0.015, 0.3)}, 0.0));
    put("select_player.wav", concat({tone(660, 660, 0.06, 0.2), tone(990, 990, 0.08, 0.2)}, 0.01));
    put("joint_hold.wav", tone(440, 430, 0.07, 0.4));
    put("joint_over.wav", tone(1500, 1500, 0.025, 0.1));
    put("joint_change.wav", tone(820, 940, 0.05, 0.2));
    put("fight_alert.wav", bell(880, 1.2, BELL, 4, 0.5));
    // Four chimes at 523, 659, 784 and 1047 Hz played back to back, the last one longer.
    put("win.wav", concat({bell(523, 0.18, CHIME, 3, 0.2), bell(659, 0.18, CHIME, 3, 0.2),
                           bell(784, 0.18, CHIME, 3, 0.2), bell(1047, 0.6, CHIME, 3, 0.35)},
                          0.0));
    put("dq.wav", concat({tone(392, 380, 0.25, 0.7), tone(311, 300, 0.25, 0.7), tone(262, 230, 0.5, 0.7)}, 0.03));
    put("draw.wav", concat({tone(440, 440, 0.3, 0.4), tone(440, 440, 0.3, 0.4)}, 0.08));
    for (int i = 0; i < 9; i++)
        put(("splash" + std::to_string(i) + ".wav").c_str(), splash(0.15 + 0.04 * i, 1 + i, 500 + i));
    put("slowdown.wav", tremolo(tone(800, 90, 0.8, 0.2), 7, 0.3));
    noise_seed(510);
    Wave hit = bell(520, 0.7, METAL, 5, 0.3);
    // The short bright thump, at half gain, gives the metal ring its struck onset; its grit draws
    // on seed 510.
    mix_into(hit, thump(900, 400, 0.03, 1.0, 8000, 0.01), 0.0, 0.5f);
    put("weapon-hit.wav", hit);
    Wave clash = bell(610, 0.8, METAL, 5, 0.25);
    mix_into(clash, bell(745, 0.7, METAL, 5, 0.25), 0.08, 0.8f);
    put("weapon-clash.wav", clash);
    put("grading.wav",
        concat({bell(1319, 0.15, CHIME, 3, 0.1), bell(1568, 0.15, CHIME, 3, 0.1), bell(2093, 0.5, CHIME, 3, 0.3)},
               0.0));
    put("ready.wav", bell(110, 1.6, GONG, 6, 0.8));
    put("freeze_enter.wav", tremolo(tone(1200, 300, 0.4, 0.1), 18, 0.5));
    put("freeze_exit.wav", tremolo(tone(300, 1200, 0.4, 0.1), 18, 0.5));
    noise_seed(520);
    put("grip.wav", swoosh(0.08, 1500, 4000));
    put("neck_fracture.wav", crunch(0.3, 14, 530));
    put("trigger.wav", bell(660, 0.6, BELL, 4, 0.3));
    const double pentatonic[7] = {523, 587, 659, 784, 880, 1047, 1175};
    for (int i = 0; i < 7; i++)
        put(("trigger" + std::to_string(i + 1) + ".wav").c_str(), bell(pentatonic[i], 0.5, BELL, 4, 0.25));
    // mkdir's result is ignored. If the folder is missing, write_wav reports each file it cannot
    // open.
    mkdir((dir + "/female").c_str(), 0777);
    // Female voice: pitch times 1.7, formants times 1.15, lengths times 0.88.
    failed |= write_voice(dir + "/female", 1.7, 1.15, 0.88);
    return failed;
}

// Short tunes over a drone: each track its own key and tempo.
int write_tracks(const std::string& dir)
{
    const double roots[3] = {220.0, 261.63, 196.0};
    const double beats[3] = {0.3, 0.25, 0.4};
    const int steps[3][8] = {{0, 3, 7, 10, 7, 3, 5, 0}, {0, 4, 7, 12, 11, 7, 4, 2}, {0, 2, 3, 7, 8, 7, 3, 2}};
    int failed = 0;
    for (int k = 0; k < 3; k++) {
        const double len = 6.0;
        Wave w = silence(len);
        for (size_t i = 0; i < w.size(); i++)
            w[i] = 0.15f * (float)std::sin(2.0 * PI * roots[k] * 0.5 * i / RATE);
        int n = 0;
        // Stopping while at + 0.5 < len keeps each 0.5 s chime inside the track. At 0.3 s beats
        // this gives 19 notes, and n cycles through the eight steps.
        for (double at = 0.0; at + 0.5 < len; at += beats[k], n++) {
            // Steps are semitones above the root. Track 1's step 7 gives 220 * 2^(7/12), about
            // 329.6 Hz.
            const double f = roots[k] * std::pow(2.0, steps[k][n % 8] / 12.0);
            mix_into(w, bell(f, 0.5, CHIME, 3, 0.15), at, 0.6f);
        }
        normalise(w, 0.7f);
        failed |= write_wav(dir + "/track" + std::to_string(k + 1) + ".wav", w);
    }
    return failed;
}

}  // namespace

int main(int argc, char** argv)
{
    // The --tracks form is checked first; any other call needs exactly one folder argument.
    if (argc == 3 && strcmp(argv[1], "--tracks") == 0)
        return write_tracks(argv[2]);
    if (argc != 2) {
        fprintf(stderr, "usage: sound_gen <folder> | sound_gen --tracks <folder>\n");
        return 1;
    }
    return write_effects(argv[1]);
}
