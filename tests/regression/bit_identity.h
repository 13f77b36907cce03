// Renders whose output bits are stored as digests: every vocoder mode and the paths that can skip work
// (bypass, no note, effects off), at three sample rates, driven by host MIDI at offsets inside the
// slices and, in one case, by a program change between two slices. The same render is taken in slices of
// any size, so one digest per case and rate stands for every slicing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/uPlugin.h"
#include "reference_render.h"

namespace bit_identity {

struct TCase {
    const char* name;
    int mode;
    int bands = 7;              // option index: 7 is 32 bands
    bool effects = true;        // every effect and both output filters
    bool tracked = false;       // "Additive Keyboard Control"
    float mix = 0.5f;           // "Vocoder/Additive Mix" (mode 2)
    int chord = 3;              // "+/- Oct"
    int playMode = 0;           // "Poly"
    bool notes = true;          // host MIDI notes at all
    bool separateNotes = false; // 32 notes, chord mode off
    bool bypass = false;
    bool programChange = false;        // a second program taken between two slices, half way
    void (*tweak)(APlugin&) = nullptr; // further settings after the patch
};

constexpr TCase CASES[] = {
    {"mode-0", 0},
    {"mode-0-16-bands", 0, 3},
    {"mode-0-4-bands-dry", 0, 0, false},
    {"mode-0-separate-notes", 0, 7, true, false, 0.5f, 0, 0, true, true},
    {"mode-0-mono", 0, 7, true, false, 0.5f, 0, 1},
    {"mode-0-legato", 0, 5, false, false, 0.5f, 0, 2},
    {"mode-0-no-notes", 0, 7, true, false, 0.5f, 3, 0, false},
    {"mode-0-bypass", 0, 7, true, false, 0.5f, 3, 0, true, false, true},
    {"mode-0-program-change", 0, 7, true, false, 0.5f, 3, 0, true, false, false, true},
    {"mode-1", 1},
    {"mode-1-tracked", 1, 7, true, true},
    {"mode-2", 2},
    {"mode-2-both-halves-dry", 2, 7, false, false, 0.5f},
    {"mode-2-vocoder-half", 2, 7, true, false, 0.0f},
    {"mode-2-tracked", 2, 3, true, true, 1.0f},
    {"mode-3", 3},
    {"mode-4", 4},
    {"mode-5", 5},
    {"mode-6", 6},
    {"mode-6-16-bands-dry", 6, 3, false},
    {"mode-6-bypass", 6, 3, true, false, 0.5f, 3, 0, true, false, true},
};

constexpr double RATES[] = {44100.0, 96000.0, 192000.0};
constexpr double SECONDS = 0.15;

inline float option(int k, float scale) {
    return (float(k) + 0.1f) / scale;
}

// A timed host MIDI message, in frames from the start of the render.
struct TEvent {
    int64_t frame;
    uint8_t status, data1, data2;
};

// The notes of a case: starts, a pitch bend and a controller at odd offsets, a release half way.
inline std::vector<TEvent> events(const TCase& c, int64_t frames) {
    std::vector<TEvent> e;
    if (!c.notes) return e;
    const int64_t start = frames / 10 + 7;
    if (c.separateNotes) {
        for (int k = 0; k < 32; ++k)
            e.push_back({start + 3 * k, 0x90, uint8_t(36 + 2 * k), uint8_t(60 + k)});
    } else {
        const uint8_t chord[] = {48, 55, 60, 64};
        for (int k = 0; k < 4; ++k)
            e.push_back({start + 13 * k, 0x90, chord[k], uint8_t(80 + chord[k] % 40)});
    }
    e.push_back({frames / 4 + 5, 0xE0, 0, 80});  // pitch bend up
    e.push_back({frames / 3 + 11, 0xB0, 1, 90}); // modulation wheel
    e.push_back({frames / 2 + 3, 0x80, uint8_t(c.separateNotes ? 40 : 55), 0});
    if (c.playMode != 0) e.push_back({frames / 2 + 29, 0x90, 67, 100}); // a note played over the held ones
    e.push_back({frames * 3 / 4 + 1, 0x80, 48, 0});
    return e;
}

inline void setPatch(APlugin& fx, const TCase& c) {
    fx.setParameter(TAG_VOCODER_MODE, option(c.mode, VOCODER_MODE_SCALE));
    fx.setParameter(TAG_VOCODER_BANDS, option(c.bands, 9.99f));
    fx.setParameter(TAG_CHORD_MODE, option(c.separateNotes ? 0 : c.chord, 19.99f));
    fx.setParameter(TAG_PLAY_MODE, option(c.playMode, 9.99f));
    fx.setParameter(TAG_PORTAMENTO_MODE, option(c.playMode != 0 ? 2 : 0, 5.99f));
    fx.setParameter(TAG_ADDITIVE_KEYBOARD, c.tracked ? 1.0f : 0.0f);
    fx.setParameter(TAG_BYPASS, c.bypass ? 1.0f : 0.0f);
    fx.setParameter(1, c.bypass ? 0.8f : 0.0f); // bypassed, the dry input is what is heard
    fx.setParameter(21, c.mix);
    fx.setParameter(2, 0.45f);
    fx.setParameter(30, 0.6f);
    for (int tag : {24, 27, 59, 66, 73, 80, 88})
        fx.setParameter(tag, c.effects ? 1.0f : 0.0f);
    fx.setParameter(25, 0.2f);
    fx.setParameter(28, 0.8f);
    fx.setParameter(83, 0.0f);
    fx.setParameter(81, 0.45f);
    fx.setParameter(82, 0.5f);
    fx.setParameter(91, 0.4f);
    fx.setParameter(320, option(38, MOD_SOURCE_SCALE));
    fx.setParameter(330, option(7, MOD_DESTINATION_SCALE));
    fx.setParameter(113, 0.7f);
    fx.setParameter(321, option(40, MOD_SOURCE_SCALE));
    fx.setParameter(331, option(36, MOD_DESTINATION_SCALE));
    fx.setParameter(114, 0.6f);
    fx.setParameter(53, 0.9f);
    fx.setParameter(56, 0.9f);
}

// The second program of the program-change case: the live values with another mode, band count and
// effects, taken through the program record as a host's state restore is.
inline void changeProgram(APlugin& fx) {
    ProgramRecord& r = fx.getProgramRecord();
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        storeRecordValue(r, tag, fx.getParameter(tag));
    storeRecordValue(r, TAG_VOCODER_MODE, option(6, VOCODER_MODE_SCALE));
    storeRecordValue(r, TAG_VOCODER_BANDS, option(4, 9.99f));
    storeRecordValue(r, 59, 0.0f);
    storeRecordValue(r, 2, 0.6f);
    fx.setProgram(0);
}

// Interleaved left/right output of one case at a rate, in slices of at most `slice` frames (0: the whole
// render in one slice); a program change cuts the slices at its frame.
inline std::vector<float> render(const TCase& c, double rate, int slice) {
    APlugin::RandSeed = 1;
    std::unique_ptr<APlugin> fx(static_cast<APlugin*>(createEffectInstance(&reference::silentHost)));
    fx->setSampleRate(float(rate));
    setPatch(*fx, c);
    if (c.tweak) c.tweak(*fx);

    const int64_t frames = int64_t(SECONDS * rate);
    const std::vector<TEvent> timed = events(c, frames);
    const int64_t changeAt = c.programChange ? frames / 2 + 64 : -1;

    // The modulator and side chain: two saws, made in double so every build has the same samples.
    std::vector<float> m(static_cast<size_t>(frames)), s(static_cast<size_t>(frames));
    double pm = 0.0, ps = 0.0;
    for (int64_t i = 0; i < frames; ++i) {
        m[size_t(i)] = float(0.3 * (2.0 * pm - 1.0));
        s[size_t(i)] = float(0.25 * (2.0 * ps - 1.0));
        pm += 130.0 / rate;
        pm -= double(int64_t(pm));
        ps += 196.0 / rate;
        ps -= double(int64_t(ps));
    }

    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    std::vector<VstMidiEvent> midi;
    std::vector<VstEvent*> pointers;
    size_t next = 0;
    for (int64_t pos = 0; pos < frames;) {
        int64_t n = slice > 0 ? std::min<int64_t>(slice, frames - pos) : frames - pos;
        if (changeAt > pos && changeAt < pos + n) n = changeAt - pos;
        // The engine plays no message on a slice's last sample, so a slice ends before one, as the
        // wrapper cuts its pieces.
        const auto dueOnLast = [&] {
            for (size_t k = next; k < timed.size() && timed[k].frame < pos + n; ++k)
                if (timed[k].frame == pos + n - 1) return true;
            return false;
        };
        while (n > 1 && dueOnLast())
            --n;
        if (pos == changeAt) changeProgram(*fx);

        // The messages inside this slice; a delta d plays at the slice's sample d - 1 (0 and 1 at the first).
        midi.clear();
        for (; next < timed.size() && timed[next].frame < pos + n; ++next) {
            VstMidiEvent e{};
            e.type = kVstMidiType;
            e.byteSize = sizeof(VstMidiEvent);
            e.deltaFrames = VstInt32(timed[next].frame - pos + 1);
            e.midiData[0] = char(timed[next].status);
            e.midiData[1] = char(timed[next].data1);
            e.midiData[2] = char(timed[next].data2);
            midi.push_back(e);
        }
        pointers.assign(midi.size(), nullptr);
        for (size_t k = 0; k < midi.size(); ++k)
            pointers[k] = reinterpret_cast<VstEvent*>(&midi[k]);
        std::vector<char> block(sizeof(VstEvents) + pointers.size() * sizeof(VstEvent*));
        auto* list = reinterpret_cast<VstEvents*>(block.data());
        list->numEvents = VstInt32(pointers.size());
        if (!pointers.empty())
            std::memcpy(list->events, pointers.data(), pointers.size() * sizeof(VstEvent*));
        fx->processEvents(list);

        float* in[4] = {m.data() + pos, m.data() + pos, s.data() + pos, s.data() + pos};
        float* out[2] = {left.data() + pos, right.data() + pos};
        fx->processReplacing(in, out, VstInt32(n));
        pos += n;
    }
    std::vector<float> out(2 * size_t(frames));
    for (size_t i = 0; i < size_t(frames); ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
    return out;
}

// FNV-1a over the samples' bits.
inline uint64_t digest(const std::vector<float>& samples) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (float x : samples) {
        uint32_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        for (int b = 0; b < 4; ++b) {
            h ^= (bits >> (8 * b)) & 0xFFu;
            h *= 0x100000001b3ull;
        }
    }
    return h;
}

} // namespace bit_identity
