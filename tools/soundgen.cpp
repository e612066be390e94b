// Synthesises the game's music loops and the gunshot as 16-bit mono WAV files. The build turns
// them into MP3 with lame. Everything is seeded, so every build makes the same sounds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "AssetList.h"

namespace {

constexpr int rate = 44100;
constexpr double tau = 6.283185307179586;

using Track = std::vector<float>;

// A small deterministic generator: the same noise on every machine and every build.
struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed) {}
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  double uniform() { return (next() >> 8) * (1.0 / 16777216.0); }
  double noise() { return uniform() * 2.0 - 1.0; }
};

// One-pole low-pass, enough to darken noise.
struct Lowpass {
  double a, y = 0.0;
  explicit Lowpass(double cutoff) : a(1.0 - std::exp(-tau * cutoff / rate)) {}
  double operator()(double x) { return y += a * (x - y); }
};

// Note frequencies, looked up rather than recomputed for every sample.
double midi(int note) {
  static const std::vector<double> table = [] {
    std::vector<double> t(128);
    for (int n = 0; n < 128; ++n)
      t[static_cast<size_t>(n)] = 440.0 * std::pow(2.0, (n - 69) / 12.0);
    return t;
  }();
  return table[static_cast<size_t>(std::clamp(note, 0, 127))];
}

// Renders len + fade seconds and folds the overrun back over the start, so the stream loops
// without a click where it wraps around.
Track loop(double len, double fade, uint32_t seed,
           const std::function<double(double, Rng&)>& sample) {
  const size_t n = static_cast<size_t>(len * rate);
  const size_t x = static_cast<size_t>(fade * rate);
  Rng rng(seed);
  std::vector<double> raw(n + x);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = sample(static_cast<double>(i) / rate, rng);
  Track out(n);
  for (size_t i = 0; i < n; ++i) {
    double v = raw[i];
    if (i < x) {
      const double w = static_cast<double>(i) / static_cast<double>(x);
      v = raw[i] * w + raw[n + i] * (1.0 - w);
    }
    out[i] = static_cast<float>(v);
  }
  return out;
}

void normalise(Track& t, float peak) {
  float m = 0.0f;
  for (float v : t) m = std::max(m, std::fabs(v));
  if (m > 0.0f) {
    for (float& v : t) v *= peak / m;
  }
}

bool writewav(const std::string& path, const Track& t) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const uint32_t bytes = static_cast<uint32_t>(t.size() * 2);
  auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  std::vector<int16_t> pcm(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(t[i], -1.0f, 1.0f) * 32767.0f));
  }
  const bool ok = std::fwrite(pcm.data(), 2, pcm.size(), f) == pcm.size();
  return std::fclose(f) == 0 && ok;
}

// Low, slow and wide: detuned sines around A1 that breathe against a band of wind.
Track drone() {
  const double len = 60.0;
  struct Partial {
    double f, amp, lfo;
  };
  const Partial parts[] = {{55.0, 1.0, 1.0 / 15},   {55.4, 0.7, 1.0 / 20},  {82.4, 0.5, 1.0 / 12},
                           {110.9, 0.35, 1.0 / 30}, {164.2, 0.2, 1.0 / 10}, {233.1, 0.08, 1.0 / 6}};
  Lowpass wind(300.0), wind2(300.0);
  return loop(len, 4.0, 11, [&](double t, Rng& rng) {
    double v = 0.0;
    for (const Partial& p : parts) {
      v += p.amp * std::sin(tau * p.f * t) * (0.6 + 0.4 * std::sin(tau * p.lfo * t));
    }
    const double air = wind2(wind(rng.noise()));
    return 0.25 * v + 1.2 * air * (0.5 + 0.5 * std::sin(tau * t / 20.0));
  });
}

// A slow, patient minor arpeggio with a soft echo: the quiet hours at the desk.
Track arpeggio() {
  const double step = 60.0 / 72.0 / 2.0;  // eighth notes at 72 bpm
  const int chords[4][4] = {{57, 60, 64, 69}, {53, 57, 60, 64}, {50, 53, 57, 62}, {52, 56, 59, 64}};
  const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
  const int perchord = 16;
  const int notes = perchord * 4 * 2;
  const double len = notes * step;
  const double echo = step * 1.5;
  auto dry = [&](double t) {
    double v = 0.0;
    const int idx = static_cast<int>(t / step);
    for (int back = 0; back < 5; ++back) {  // let earlier notes ring out
      const int k = idx - back;
      if (k < 0) break;
      const double dt = t - k * step;
      const int chord = (k / perchord) % 4;
      const double f = midi(chords[chord][pattern[k % 8]]);
      const double env = std::min(1.0, dt / 0.008) * std::exp(-dt / 0.7);
      v += env * (std::sin(tau * f * t) + 0.25 * std::sin(2 * tau * f * t));
    }
    const int chordstart = (idx / perchord) * perchord;
    const double bt = t - chordstart * step;
    const double bf = midi(chords[(idx / perchord) % 4][0] - 12);
    v += 0.6 * std::min(1.0, bt / 0.05) * std::exp(-bt / 3.0) * std::sin(tau * bf * t);
    return v;
  };
  // The dry signal is rendered once; the echo reads it back from the buffer.
  const double fade = 2.0;
  std::vector<float> d(static_cast<size_t>((len + fade) * rate) + 1);
  for (size_t i = 0; i < d.size(); ++i)
    d[i] = static_cast<float>(dry(static_cast<double>(i) / rate));
  const size_t delay = static_cast<size_t>(echo * rate);
  return loop(len, fade, 23, [&](double t, Rng&) {
    const size_t i = std::min(d.size() - 1, static_cast<size_t>(std::lround(t * rate)));
    double v = d[i];
    double gain = 0.45;
    for (size_t tap = 1; tap <= 3 && i >= tap * delay; ++tap, gain *= 0.45)
      v += gain * static_cast<double>(d[i - tap * delay]);
    return v;
  });
}

// A cartridge that has seen better days: pulse lead, triangle bass, noise hats, and a playback
// that stutters, drops out and crushes its own bits.
Track chiptune() {
  const double six = 60.0 / 128.0 / 4.0;  // sixteenth notes at 128 bpm
  const int steps = 16 * 4 * 5;           // five bars of four, as sixteenths
  const double len = steps * six;
  const int scale[] = {57, 60, 62, 64, 67, 69, 72, 74};
  const int bass[4] = {45, 41, 43, 40};
  Rng pick(7);
  std::vector<int> lead(64);
  for (int& n : lead) n = pick.uniform() < 0.2 ? -1 : scale[pick.next() % 8];
  std::vector<int> mode(steps);  // 0 plays, 1 repeats the last step, 2 drops out, 3 detunes
  for (int& m : mode) {
    const double r = pick.uniform();
    m = r < 0.08 ? 1 : r < 0.13 ? 2 : r < 0.18 ? 3 : 0;
  }
  auto voice = [&](int k, double dt, Rng& rng) {
    double v = 0.0;
    const int note = lead[static_cast<size_t>(k % 64)];
    if (note >= 0) {
      const double f = midi(note + (mode[static_cast<size_t>(k % steps)] == 3 ? 6 : 0));
      const double ph = std::fmod(f * dt, 1.0);
      v += 0.35 * (ph < 0.25 ? 1.0 : -1.0) * std::exp(-dt / 0.09);
    }
    const double bf = midi(bass[(k / 16) % 4]);
    const double bp = std::fmod(bf * (dt + (k % 2) * six), 1.0);
    v += 0.45 * (4.0 * std::fabs(bp - 0.5) - 1.0);
    if (k % 4 == 2) v += 0.2 * rng.noise() * std::exp(-dt / 0.02);
    if (k % 8 == 0)
      v += 0.5 * std::sin(tau * (60.0 + 200.0 * std::exp(-dt / 0.01)) * dt) * std::exp(-dt / 0.08);
    return v;
  };
  double held = 0.0;
  int hold = 0;
  return loop(len, 0.05, 31, [&](double t, Rng& rng) {
    int k = static_cast<int>(t / six);
    double dt = t - k * six;
    const int m = mode[static_cast<size_t>(k % steps)];
    if (m == 2) return 0.0;
    if (m == 1) k = std::max(0, k - 1);
    double v = voice(k, dt, rng);
    v = std::round(v * 12.0) / 12.0;  // crushed to a handful of levels
    if (hold++ % 3 == 0) held = v;    // and to a third of the sample rate
    return held;
  });
}

// A numbers relay heard through static: an interval tune, then the count, then the band again.
Track relay() {
  const double len = 48.0;
  const int tune[5] = {76, 72, 74, 67, 69};
  const int count[5] = {4, 0, 6, 1, 7};
  Lowpass hiss(2500.0), crackle(900.0);
  return loop(len, 1.5, 41, [&](double t, Rng& rng) {
    double v = 0.35 * hiss(rng.noise()) *
               (0.7 + 0.3 * std::sin(tau * 0.37 * t) * std::sin(tau * 0.11 * t));
    if (rng.uniform() < 0.0004) v += 0.25 * rng.noise();
    v += 0.1 * crackle(rng.noise());
    // a faint heterodyne whistle drifting across the band
    const double whistle = 1200.0 + 300.0 * std::sin(tau * t / len);
    v += 0.02 * std::sin(tau * whistle * t + 3.0 * std::sin(tau * 0.5 * t));
    const double bar = std::fmod(t, 24.0);
    if (bar < 10.0) {  // the interval signal, twice
      const double nt = std::fmod(bar, 5.0);
      const int k = static_cast<int>(nt / 0.6);
      if (k < 5) {
        const double dt = nt - k * 0.6;
        v += 0.3 * std::exp(-dt / 0.35) * std::sin(tau * midi(tune[k]) * t);
      }
    } else if (bar < 22.0) {  // the count: each digit as a group of short beeps
      const double ct = bar - 10.0;
      const int digit = static_cast<int>(ct / 2.4);
      const double dt = ct - digit * 2.4;
      const int beeps = count[digit] == 0 ? 1 : count[digit];
      const int b = static_cast<int>(dt / 0.22);
      const double bt = dt - b * 0.22;
      if (b < beeps && bt < 0.12) {
        const double f = count[digit] == 0 ? 440.0 : 880.0;  // zero is one long low tone
        v += 0.25 * std::sin(tau * f * t) * std::min(1.0, bt / 0.005);
      }
    }
    return v;
  });
}

// Heard from another room: a sharp crack, a low body and a short, dry tail.
Track gunshot() {
  const size_t n = static_cast<size_t>(0.9 * rate);
  Rng rng(53);
  Lowpass body(1800.0), tail(700.0);
  Track out(n);
  double phase = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double noise = rng.noise();
    double v = noise * std::exp(-t / 0.004);
    v += 1.4 * body(noise) * std::exp(-t / 0.045);
    phase += tau * (45.0 + 90.0 * std::exp(-t / 0.03)) / rate;
    v += 0.9 * std::sin(phase) * std::exp(-t / 0.08);
    v += 0.6 * tail(noise) * std::exp(-t / 0.18);
    out[i] = static_cast<float>(v * std::min(1.0, t / 0.0005));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  // The sound behind each name of the asset list.
  struct Job {
    const char* name;
    Track (*make)();
    float peak;
  };
  const Job jobs[] = {{"lowband", drone, 0.6f},
                      {"mothlight", arpeggio, 0.6f},
                      {"cartridge", chiptune, 0.55f},
                      {"relay", relay, 0.6f},
                      {assets::gunshot, gunshot, 0.95f}};
  std::vector<std::string> names(std::begin(assets::tracks), std::end(assets::tracks));
  names.push_back(assets::gunshot);
  for (const std::string& name : names) {
    const Job* job = std::find_if(std::begin(jobs), std::end(jobs),
                                  [&](const Job& j) { return name == j.name; });
    if (job == std::end(jobs)) {
      std::fprintf(stderr, "no sound is made for %s\n", name.c_str());
      return 1;
    }
    Track t = job->make();
    normalise(t, job->peak);
    const std::string path = dir + "/" + name + ".wav";
    if (!writewav(path, t)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
