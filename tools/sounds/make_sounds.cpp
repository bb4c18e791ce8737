// Writes the toolkit's feedback sounds as short WAV tones into common/audio/, in the mixer's own
// rate and channels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/sound/mixer_format.h"
#include "tools/art/generator.h"

namespace {

constexpr int RATE = engine::SOUND_RATE;
constexpr int CHANNELS = engine::SOUND_CHANNELS;
static_assert(engine::SOUND_BITS == 16, "the samples are written as 16-bit words");
constexpr double PI = 3.14159265358979323846;

// One partial of a tone: frequency, relative loudness, and how fast it dies away (1/s).
struct Partial {
  double freq, gain, decay;
};

// A note: start and length in seconds, partials, attack in seconds.
struct Note {
  double start, length;
  std::vector<Partial> partials;
  double attack = 0.004;
};

std::vector<double> render(const std::vector<Note>& notes, double total) {
  std::vector<double> out(static_cast<size_t>(total * RATE), 0.0);
  for (const auto& n : notes) {
    const size_t from = static_cast<size_t>(n.start * RATE);
    const size_t len = static_cast<size_t>(n.length * RATE);
    for (size_t i = 0; i < len && from + i < out.size(); ++i) {
      const double t = static_cast<double>(i) / RATE;
      const double attack = std::min(1.0, t / n.attack);
      // A short fade at the end keeps the note from clicking when it stops.
      const double release = std::min(1.0, (n.length - t) / 0.01);
      double v = 0;
      for (const auto& p : n.partials)
        v += p.gain * std::exp(-p.decay * t) * std::sin(2 * PI * p.freq * t);
      out[from + i] += v * attack * std::max(0.0, release);
    }
  }
  return out;
}

// Noise burst filtered by a one-pole low-pass: the body of clicks and ticks.
std::vector<double> burst(double length, double cutoff, double decay, uint32_t seed) {
  std::vector<double> out(static_cast<size_t>(length * RATE));
  const double a = std::exp(-2 * PI * cutoff / RATE);
  double y = 0;
  uint32_t x = seed;
  for (size_t i = 0; i < out.size(); ++i) {
    x = x * 1664525u + 1013904223u; // a fixed sequence: the same file on every build
    const double white = (static_cast<double>(x >> 8) / 16777216.0) * 2 - 1;
    y = (1 - a) * white + a * y;
    out[i] = y * std::exp(-decay * static_cast<double>(i) / RATE);
  }
  return out;
}

void mix(std::vector<double>& into, const std::vector<double>& add, double gain) {
  if (into.size() < add.size()) into.resize(add.size(), 0.0);
  for (size_t i = 0; i < add.size(); ++i)
    into[i] += gain * add[i];
}

// The samples as a 16-bit WAV file, normalised to `peak`; every channel carries the same tone.
std::vector<char> wav(std::vector<double> samples, double peak) {
  double m = 0;
  for (double s : samples)
    m = std::max(m, std::fabs(s));
  if (m > 0)
    for (double& s : samples)
      s = s / m * peak;
  // The file's size is known: filled in place, as GCC 12 at -O3 misreads growing inserts as an
  // overflow.
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2 * CHANNELS);
  std::vector<char> f(44 + size_t{dataBytes});
  size_t at = 0;
  auto bytes = [&](const char* p, size_t n) {
    std::copy_n(p, n, f.begin() + static_cast<std::ptrdiff_t>(at));
    at += n;
  };
  auto u32 = [&](uint32_t v) { bytes(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { bytes(reinterpret_cast<const char*>(&v), 2); };
  bytes("RIFF", 4);
  u32(36 + dataBytes);
  bytes("WAVEfmt ", 8);
  u32(16);
  u16(1); // PCM
  u16(CHANNELS);
  u32(RATE);
  u32(RATE * 2 * CHANNELS); // bytes a second
  u16(2 * CHANNELS);        // bytes a frame
  u16(16);
  bytes("data", 4);
  u32(dataBytes);
  for (double s : samples) {
    const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767));
    for (int c = 0; c < CHANNELS; ++c)
      u16(static_cast<uint16_t>(v));
  }
  return f;
}

std::vector<Partial> bellPartials(double f) {
  // Inharmonic partials give the metallic colour of a small bell.
  return {{f, 1.0, 3.0}, {f * 2.76, 0.5, 5.0}, {f * 5.40, 0.25, 8.0}, {f * 8.93, 0.12, 12.0}};
}

void makeSounds(art::Output& out) {
  struct Sound {
    const char* name;
    std::function<std::vector<double>()> make;
    double peak;
  };
  const Sound sounds[] = {
      // Two rising notes: a right answer.
      {"correct-answer-2",
       [] {
         return render({{0.0, 0.18, {{784, 1, 6}, {1568, 0.3, 9}}},
                        {0.12, 0.35, {{1175, 1, 5}, {2350, 0.3, 8}}}},
                       0.5);
       },
       0.7},
      // Two falling, slightly rough notes: a wrong answer.
      {"incorrect-answer",
       [] {
         return render({{0.0, 0.2, {{330, 1, 3}, {495, 0.4, 4}, {660, 0.3, 4}}},
                        {0.18, 0.4, {{247, 1, 3}, {370, 0.4, 4}, {494, 0.3, 4}}}},
                       0.6);
       },
       0.7},
      {"bell-ring-01",
       [] {
         return render({{0.0, 1.2, bellPartials(880), 0.002}}, 1.2);
       },
       0.7},
      {"click",
       [] {
         auto s = burst(0.025, 3000, 250, 7);
         mix(s, render({{0.0, 0.025, {{1800, 0.6, 200}}, 0.001}}, 0.025), 1.0);
         return s;
       },
       0.6},
      {"tick",
       [] {
         return render({{0.0, 0.03, {{3200, 1, 180}, {6400, 0.3, 250}}, 0.0005}}, 0.03);
       },
       0.5},
      {"stick",
       [] {
         auto s = burst(0.05, 1200, 90, 11);
         mix(s, render({{0.0, 0.05, {{600, 0.8, 70}}, 0.001}}, 0.05), 1.0);
         return s;
       },
       0.6},
      // A square-ish buzz, odd harmonics of a low note.
      {"Buzzer",
       [] {
         std::vector<Partial> p;
         for (int k = 1; k <= 15; k += 2)
           p.push_back({110.0 * k, 1.0 / k, 0.5});
         return render({{0.0, 0.6, p, 0.01}}, 0.6);
       },
       0.6},
  };
  for (const auto& s : sounds)
    out.write("common/audio/" + std::string(s.name) + ".wav", wav(s.make(), s.peak));
}

} // namespace

int main(int argc, char** argv) {
  return art::runGenerator(argc, argv, "velbora_make_sounds", makeSounds);
}
