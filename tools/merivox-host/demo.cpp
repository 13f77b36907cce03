// The demo's phrase (spoken by espeak-ng, or a sung vowel sequence) and its chord progression.
#include "demo.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

// Makes the two things the demo render needs: a mono modulator and the chords played under it. The
// modulator comes from an espeak-ng child process, whose WAV file is read back, resampled and
// normalised; if any step of that fails, a vowel sequence is computed instead, a sawtooth through
// three resonators. The chords are built separately from a length in seconds, so the caller makes
// the modulator first and passes its duration on.
extern char** environ;

const char* const DEMO_PRESET = "Classic Vocoder";
const char* const DEMO_PHRASE = "Hello. I am a vocoder, singing through the chords of my own synthesizer.";

namespace {

constexpr double PI = 3.14159265358979323846;

// Linear-interpolation resampling of one channel.
std::vector<float> resample(const std::vector<float>& in, double fromRate, double toRate) {
    // An empty input returns here, so the size() - 1 below cannot wrap around.
    if (in.empty() || fromRate == toRate) return in;
    const size_t n = size_t(double(in.size()) * toRate / fromRate);
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) {
        // Position of output frame i on the input's time scale. From 22050 to 44100 Hz, output
        // frame 3 lies at 1.5, halfway between input frames 1 and 2. The last positions can pass
        // the final input frame, hence the clamped indexes.
        const double pos = double(i) * fromRate / toRate;
        const size_t j = size_t(pos);
        const double f = pos - double(j);
        const float a = in[std::min(j, in.size() - 1)];
        const float b = in[std::min(j + 1, in.size() - 1)];
        out[i] = float(a + (b - a) * f);
    }
    return out;
}

// Runs espeak-ng (argument vector, no shell) into a temporary WAV file.
bool speak(const char* text, TAudioBuffer& out) {
    char pattern[] = "/tmp/merivox-demo-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) return false;
    close(fd);
    const std::string wav = std::string(pattern) + ".wav";
    std::filesystem::rename(pattern, wav);

    const char* argv[] = {"espeak-ng", "-s", "135", "-p", "45", "-w", wav.c_str(), text, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's output is discarded because the host's own standard output may be carrying the
    // audio (-o -).
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "espeak-ng", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    bool ok = false;
    // A missing program shows up either as a spawn error or as a non-zero exit status; both leave
    // ok false and lead to the vowels.
    if (spawned == 0) {
        int status = 0;
        ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::string error;
    // Requiring at least one frame also guarantees that channels[0] exists, which
    // makeDemoModulator relies on.
    ok = ok && readAudioFile(wav, out, error) && out.frames() > 0;
    std::remove(wav.c_str());
    return ok;
}

// A two-pole resonator at a formant frequency and bandwidth.
struct TFormant {
    double b1 = 0, b2 = 0, gain = 0, y1 = 0, y2 = 0;
    void set(double freq, double bandwidth, double rate) {
        // The pole radius stays below 1 for a positive bandwidth, so the ringing decays. 60 Hz at
        // 44100 Hz gives about 0.9957; a wider band gives a smaller radius and a faster decay.
        const double r = std::exp(-PI * bandwidth / rate);
        b1 = 2 * r * std::cos(2 * PI * freq / rate);
        b2 = -r * r;
        gain = 1 - r;
    }
    // y1 and y2 carry over between calls and set leaves them alone, so a new vowel starts from the
    // filter's last state.
    double process(double x) {
        const double y = gain * x + b1 * y1 + b2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

} // namespace

TAudioBuffer makeVowelSequence(double sampleRate) {
    // First three formants (Hz) of a e i o u.
    static constexpr double VOWELS[5][3] = {
        {730, 1090, 2440}, {530, 1840, 2480}, {270, 2290, 3010}, {570, 840, 2410}, {300, 870, 2240}};
    const double vowelSeconds = 1.1, gapSeconds = 0.25;
    // At 44100 Hz a vowel takes 48510 frames and a gap 11025, so five of each make 297675 frames,
    // or 6.75 seconds.
    const size_t perVowel = size_t(vowelSeconds * sampleRate), perGap = size_t(gapSeconds * sampleRate);
    TAudioBuffer out;
    out.sampleRate = sampleRate;
    out.channels.assign(1, {});
    std::vector<float>& s = out.channels[0];
    // A fixed seed makes the hiss repeat from run to run.
    std::mt19937 noise(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    TFormant f[3];
    double phase = 0;
    for (int v = 0; v < 5; ++v) {
        for (int k = 0; k < 3; ++k)
            f[k].set(VOWELS[v][k], 60.0 + 40.0 * k, sampleRate);
        // A short hiss before each vowel, like a consonant.
        for (size_t i = 0; i < perGap; ++i) {
            const double t = double(i) / double(perGap);
            s.push_back(float(0.08 * uniform(noise) * std::sin(PI * t)));
        }
        for (size_t i = 0; i < perVowel; ++i) {
            const double t = double(i) / double(perVowel);
            const double pitch = 120.0 * (1.0 + 0.01 * std::sin(2 * PI * 5.0 * double(i) / sampleRate));
            // The phase is accumulated, not computed from i, so the vibrato (120 Hz, 1% either
            // way, five times a second) bends the pitch without jumps. Dropping the whole part
            // keeps it in 0..1.
            phase += pitch / sampleRate;
            phase -= std::floor(phase);
            const double pulse = 2.0 * phase - 1.0; // bright glottal-like source
            double y = 0;
            for (int k = 0; k < 3; ++k)
                y += f[k].process(pulse) * (k == 0 ? 1.0 : 0.6);
            // Fades in over the first 8% of the vowel and out over the last 12%, so that it meets
            // the hiss without a click.
            const double envelope = std::min(1.0, std::min(t / 0.08, (1.0 - t) / 0.12));
            s.push_back(float(y * envelope));
        }
    }
    float peak = 0;
    for (float x : s)
        peak = std::max(peak, std::fabs(x));
    // The scale would divide by zero on an all-zero signal.
    if (peak > 0)
        for (float& x : s)
            x *= 0.35f / peak; // a steady vowel drives the bands harder than speech
    return out;
}

TAudioBuffer makeDemoModulator(double sampleRate, std::string& source) {
    TAudioBuffer spoken;
    if (speak(DEMO_PHRASE, spoken)) {
        TAudioBuffer out;
        out.sampleRate = sampleRate;
        out.channels.push_back(resample(spoken.channels[0], spoken.sampleRate, sampleRate));
        // Speech at a steady level: peak-normalise to -3 dB.
        float peak = 0;
        for (float x : out.channels[0])
            peak = std::max(peak, std::fabs(x));
        if (peak > 0)
            for (float& x : out.channels[0])
                x *= 0.7f / peak;
        source = "espeak-ng";
        return out;
    }
    source = "built-in vowels";
    return makeVowelSequence(sampleRate);
}

std::vector<TTimedMidi> makeDemoChords(double seconds) {
    // A minor, F major, C major, G major, voiced around the middle of the keyboard.
    static constexpr int CHORDS[4][4] = {
        {45, 57, 60, 64}, {41, 57, 60, 65}, {48, 55, 60, 64}, {43, 55, 59, 62}};
    const double chordSeconds = 2.0;
    std::vector<TTimedMidi> events;
    // A chord starts as long as its start lies before the end: 6.75 seconds gets chords at 0, 2, 4
    // and 6, the last lasting 0.75 seconds. Past the fourth the progression repeats.
    for (int c = 0; double(c) * chordSeconds < seconds; ++c) {
        const double start = double(c) * chordSeconds;
        const double end = std::min(start + chordSeconds, seconds); // the last chord ends with the phrase
        for (int note : CHORDS[c % 4]) {
            events.push_back({start, {0x90, uint8_t(note), 96}});
            events.push_back({end, {0x80, uint8_t(note), 0}});
        }
    }
    // Each note's release was pushed right after its start, so the list is out of time order until
    // it is sorted.
    sortMidi(events);
    return events;
}
