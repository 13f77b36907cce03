// The factory bank as shipped: enough named sounds covering the instrument, each of which loads,
// plays the demo phrase without reaching the output's clip, is heard, and sounds unlike the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <new>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "demo.h"
#include "engine/sounds/uSoundBank.h"
#include "engine/sounds/uSoundFile.h"
#include "engine/uPlugin.h"
#include "recording_host.h"
#include "signal_analysis.h"
#include "temp_prefs.h"

namespace sa = signal_analysis;

namespace {

// Renders the sounds of the factory bank through a fresh engine and measures the result, and
// separately reads their stored values to see which features the bank uses. factorySounds supplies
// the files to both tests. For each sound, renderDemo turns a path into stereo samples,
// spectrogram turns those into band levels, and spectralDistance compares them with the default
// program's, which are computed once and shared through a static.
constexpr double RATE = 44100.0;
constexpr double RENDER_SECONDS = 1.0; // the first vowel on the first chord
constexpr int BLOCK = 512;
constexpr float CLIP = 0.999f;

struct TFactorySound {
    std::string name, path;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TFactorySound. It makes a failing parameter print as the sound's name.
void PrintTo(const TFactorySound& s, std::ostream* os) {
    *os << s.name;
}

std::vector<TFactorySound> factorySounds() {
    std::vector<TFactorySound> sounds;
    for (const TSoundFolder& folder : listSoundFolders(factoryBankFolder(), ""))
        for (int i = 0; i < int(folder.sounds.size()); ++i)
            sounds.push_back({folder.sounds[size_t(i)].name, folder.soundPath(i)});
    return sounds;
}

// The demo (vowels and chords) through an engine playing the sound file; stereo output.
struct TRender {
    std::vector<float> left, right;
};

// The preferences and the host are declared before the engine, so they exist when it is created
// and are destroyed after it. A file that fails to load records a failure but does not stop the
// render.
TRender renderDemo(const std::string& path) {
    TempPrefs prefs;
    RecordingHost host;
    std::unique_ptr<APlugin> fx(static_cast<APlugin*>(createEffectInstance(&RecordingHost::callback)));
    std::string error;
    EXPECT_TRUE(fx->loadSoundFile(path, error)) << error;

    const TAudioBuffer voice = makeVowelSequence(RATE);
    const std::vector<TTimedMidi> chords = makeDemoChords(RENDER_SECONDS);
    const size_t total = size_t(RENDER_SECONDS * RATE);
    TRender out{std::vector<float>(total), std::vector<float>(total)};
    std::vector<float> in(BLOCK);
    size_t next = 0;
    for (size_t pos = 0; pos < total; pos += BLOCK) {
        // One second is 44100 samples, so after 86 full blocks the last one has 68 frames.
        const int frames = int(std::min<size_t>(BLOCK, total - pos));
        std::vector<VstMidiEvent> events;
        // Takes the events due before this block ends. The index only moves forward, so the chords
        // have to be in time order.
        while (next < chords.size() && size_t(chords[next].seconds * RATE) < pos + size_t(frames)) {
            VstMidiEvent e{};
            e.type = kVstMidiType;
            e.byteSize = sizeof(VstMidiEvent);
            // Offset from the block's start: an event at 0.5 s is sample 22050, which is frame 34
            // of the block starting at 22016. The max keeps the unsigned subtraction from wrapping
            // if an event is already late.
            e.deltaFrames = VstInt32(std::max<size_t>(size_t(chords[next].seconds * RATE), pos) - pos);
            for (int b = 0; b < 3; ++b)
                e.midiData[b] = char(chords[next].bytes[b]);
            events.push_back(e);
            ++next;
        }
        // VstEvents ends in an array of pointers that runs past the struct, so the buffer reserves
        // extra room for them.
        std::vector<unsigned char> block(sizeof(VstEvents) + (events.size() + 2) * sizeof(VstEvent*));
        VstEvents* list = new (block.data()) VstEvents{};
        list->numEvents = VstInt32(events.size());
        // The pointers are taken only once the vector is complete, since push_back may move its
        // elements.
        for (size_t k = 0; k < events.size(); ++k)
            list->events[k] = reinterpret_cast<VstEvent*>(&events[k]);
        // Sent before processReplacing, because the offsets count from the start of the block
        // rendered next.
        fx->dispatcher(effProcessEvents, 0, 0, list, 0.0f);
        for (int i = 0; i < frames; ++i)
            in[size_t(i)] = pos + size_t(i) < voice.frames() ? voice.channels[0][pos + size_t(i)] : 0.0f;
        // The same voice feeds all four inputs.
        float* inputs[4] = {in.data(), in.data(), in.data(), in.data()};
        float* outputs[2] = {out.left.data() + pos, out.right.data() + pos};
        fx->processReplacing(inputs, outputs, frames);
    }
    return out;
}

// Level in dB of 1/3-octave bands (50 Hz up) of 2048-sample frames, each frame's mid channel.
std::vector<std::vector<double>> spectrogram(const TRender& r) {
    constexpr int N = 2048, BANDS = 28;
    std::vector<std::vector<double>> frames;
    // Frames overlap by half, and a tail too short for a whole frame is dropped: 44100 samples
    // give 42 frames. A render shorter than 2048 samples gives none.
    for (size_t at = 0; at + N <= r.left.size(); at += N / 2) {
        std::vector<std::complex<double>> a(N);
        for (int j = 0; j < N; ++j)
            a[size_t(j)] = 0.5 * (r.left[at + size_t(j)] + r.right[at + size_t(j)]) *
                           (0.5 - 0.5 * std::cos(2 * M_PI * j / N));
        // Puts the samples in bit-reversed order, which the in-place passes below need; index 1
        // trades places with 1024. Swapping only when i < j keeps a pair from being swapped back.
        // N has to be a power of two.
        for (size_t i = 1, j = 0; i < N; ++i) { // iterative radix-2 transform
            size_t bit = N >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j) std::swap(a[i], a[j]);
        }
        // Each pass joins pairs of half-length transforms into one of length len, with x stepping
        // through the powers of w.
        for (size_t len = 2; len <= N; len <<= 1) {
            const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
            for (size_t i = 0; i < N; i += len) {
                std::complex<double> x(1.0);
                for (size_t j = 0; j < len / 2; ++j, x *= w) {
                    const std::complex<double> u = a[i + j], v = a[i + j + len / 2] * x;
                    a[i + j] = u + v;
                    a[i + j + len / 2] = u - v;
                }
            }
        }
        // The tiny start value keeps the logarithm finite: a band that receives nothing reads -120
        // dB.
        std::vector<double> bands(BANDS, 1e-12);
        for (int k = 1; k < N / 2; ++k) {
            // Bins are about 21.5 Hz apart: bin 50 is 1077 Hz, giving 3 * log2(21.5) = 13.3 and so
            // band 13. Bins 1 and 2 lie below 50 Hz and come out negative, and bin 0 is left out
            // because its logarithm is infinite.
            const int b = int(std::floor(3 * std::log2(k * RATE / N / 50.0)));
            if (b >= 0 && b < BANDS) bands[size_t(b)] += std::norm(a[size_t(k)]);
        }
        for (double& x : bands)
            x = 10 * std::log10(x);
        frames.push_back(bands);
    }
    return frames;
}

// Mean difference in dB between two spectrograms, over the cells either one sounds in, after
// taking out the overall level difference: how unlike two sounds are, whatever their loudness.
double spectralDistance(const std::vector<std::vector<double>>& a,
                        const std::vector<std::vector<double>>& b) {
    double top = -1e9;
    for (const auto* s : {&a, &b})
        for (const auto& f : *s)
            top = std::max(top, *std::max_element(f.begin(), f.end()));
    // Cells more than 60 dB below the loudest cell of either spectrogram are raised to this level,
    // so faint residue does not count as a difference.
    const double floor = top - 60.0;
    double mean = 0, sum = 0;
    long cells = 0;
    // The first pass finds the mean signed difference, the second the mean deviation from it.
    // Differences of 6 and 2 dB have mean 4 and give a distance of 2; a plain gain change gives
    // about 0.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t t = 0; t < std::min(a.size(), b.size()); ++t)
            for (size_t k = 0; k < a[t].size(); ++k) {
                const double x = std::max(a[t][k], floor), y = std::max(b[t][k], floor);
                // Cells quiet in both are skipped, or shared silence would dilute the distance.
                if (x <= floor && y <= floor) continue;
                if (pass == 0) {
                    mean += x - y;
                    ++cells;
                } else {
                    sum += std::fabs(x - y - mean);
                }
            }
        // The lower limit of 1 avoids dividing by zero when no cell counts; the distance is then
        // 0.
        if (pass == 0) mean /= double(std::max(1L, cells));
    }
    return sum / double(std::max(1L, cells));
}

// The demo with the engine's default program (a sound file of the defaults).
const std::vector<std::vector<double>>& defaultSpectrogram() {
    // The lambda runs on the first call only, so later tests in the same process reuse the result.
    static const std::vector<std::vector<double>> s = [] {
        TempPrefs prefs;
        RecordingHost host;
        std::unique_ptr<APlugin> fx(static_cast<APlugin*>(createEffectInstance(&RecordingHost::callback)));
        TSound defaults;
        std::memcpy(defaults.values, fx->defaultValues, sizeof defaults.values);
        // Going through a file makes the defaults take the same loading path as the bank's sounds.
        // This folder outlives the nested renderDemo call, which sets up preferences of its own.
        const std::string path = prefs.folder() + "/defaults.mvp";
        std::string error;
        EXPECT_TRUE(writeSoundFile(path, defaults, error)) << error;
        return spectrogram(renderDemo(path));
    }();
    return s;
}

TEST(FactoryBank, HoldsAtLeast32NamedSoundsThatCoverTheInstrument) {
    const std::vector<TFactorySound> sounds = factorySounds();
    ASSERT_GE(sounds.size(), 32u);
    std::set<std::string> names;
    std::set<int> modes, chords;
    bool matrix = false, xyPath = false, flanger = false, phaser = false, delay = false, reverb = false;
    for (const TFactorySound& s : sounds) {
        EXPECT_TRUE(names.insert(s.name).second) << "two sounds called " << s.name;
        EXPECT_FALSE(s.name.empty());
        TSound sound;
        std::string error;
        ASSERT_TRUE(readSoundFile(s.path, sound, error)) << error;
        const float* v = sound.values;
        modes.insert(APlugin::getSteppedValue(v[TAG_VOCODER_MODE], VOCODER_MODE_SCALE, VOCODER_MODE_COUNT));
        chords.insert(APlugin::getSteppedValue(v[TAG_CHORD_MODE], 19.99f, 11));
        // The flags gather over the whole bank, so different sounds may supply different features.
        // A slot counts only when its source and destination values are both above their
        // thresholds and value 310 + slot is below 0.5.
        for (int slot = 0; slot < NUM_MATRIX_SLOTS; ++slot)
            matrix |= v[320 + slot] > 0.005f && v[330 + slot] > 0.0025f && v[310 + slot] < 0.5f;
        const bool replay = APlugin::getSteppedValue(v[280], 2.0f, 3) == 2;
        // Counts only if value 280 is on its last step and at least one of the 256 values from 640
        // to 895 is nonzero.
        xyPath |= replay && std::any_of(v + 640, v + 896, [](float x) { return x != 0.0f; });
        flanger |= v[66] >= 0.5f;
        phaser |= v[73] >= 0.5f;
        delay |= v[80] >= 0.5f;
        reverb |= v[88] >= 0.5f;
    }
    EXPECT_EQ(modes.size(), size_t(VOCODER_MODE_COUNT)) << "every vocoder mode is played by some sound";
    EXPECT_GE(chords.size(), 4u) << "several chord modes";
    EXPECT_TRUE(matrix && xyPath && flanger && phaser && delay && reverb);
}

class FactorySound : public ::testing::TestWithParam<TFactorySound> {};

TEST_P(FactorySound, PlaysTheDemoBelowTheClipIsHeardAndSoundsItsOwn) {
    const TRender r = renderDemo(GetParam().path);
    const float peak = std::max(sa::peakAbs(r.left), sa::peakAbs(r.right));
    const double rms = std::sqrt((sa::energy(r.left) + sa::energy(r.right)) / double(2 * r.left.size()));
    EXPECT_LT(peak, CLIP) << "the output reaches the clip";
    // Not silent: sounds whose bands are shifted away from the first vowels stay quiet until later
    // ones (each is levelled on the spoken demo, whose whole phrase the host test plays).
    EXPECT_GT(20 * std::log10(rms + 1e-12), -60.0) << "the demo is not heard";
    EXPECT_GT(spectralDistance(spectrogram(r), defaultSpectrogram()), 2.0)
        << "it sounds like the default program";
}

// Keeps letters and digits only, as GoogleTest names require. The index keeps names distinct when
// stripping makes them equal, and usable when nothing is left: "Pad 2" at index 4 becomes
// "Pad2_4".
std::string testName(const ::testing::TestParamInfo<TFactorySound>& info) {
    std::string name;
    for (char c : info.param.name)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Bank, FactorySound, ::testing::ValuesIn(factorySounds()), testName);

} // namespace
