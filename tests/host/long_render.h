// A long render of generated inputs through the host, shared by the host test and the tool that made
// its reference: a main input and a side chain many slices long, vocoded in "Vocoder Input Carrier"
// mode at 4 bands with the effects off; and a digest of the output's samples.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "audio_file.h"

namespace long_render {

constexpr double RATE = 8000.0;
constexpr double SECONDS = 60.0;
constexpr double SHORT_SECONDS = 2.0;

// A buzz at f0 whose level swells and fades, computed in double so every build makes the same samples.
inline TAudioBuffer input(double seconds, double f0) {
    TAudioBuffer b;
    b.sampleRate = RATE;
    b.channels.assign(1, std::vector<float>(size_t(seconds * RATE)));
    double phase = 0.0;
    for (size_t i = 0; i < b.channels[0].size(); ++i) {
        const double swell = 0.5 + 0.5 * std::sin(2.0 * M_PI * 0.37 * double(i) / RATE);
        b.channels[0][i] = float(0.3 * swell * (2.0 * phase - 1.0));
        phase += f0 / RATE;
        phase -= std::floor(phase);
    }
    return b;
}

// The host's arguments for the render of main and side into out (paths quoted as given).
inline std::string arguments(const std::string& main, const std::string& side, const std::string& out) {
    return "-q -i '" + main + "' -s '" + side + "' -p 259=0.65 -p 260=0 -p 59=0 -o '" + out + "'";
}

// FNV-1a over the bits of every sample as read back; 0 when the file cannot be read.
inline uint64_t digest(const std::string& path) {
    TAudioBuffer b;
    std::string error;
    if (!readAudioFile(path, b, error)) return 0;
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < b.frames(); ++i)
        for (const auto& c : b.channels) {
            uint32_t bits;
            std::memcpy(&bits, &c[i], sizeof bits);
            for (int k = 0; k < 4; ++k) {
                h ^= (bits >> (8 * k)) & 0xFFu;
                h *= 1099511628211ull;
            }
        }
    return h;
}

} // namespace long_render
