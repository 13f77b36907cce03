// Parsing standard MIDI files and command-line notes into timed channel messages.
#include "midi_events.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// Turns standard MIDI files and typed note specs into three-byte messages stamped in seconds.
// readMidiFile walks the data with one TReader for the header and one for each track; its ok flag
// stays false after the first overrun, so several reads can share one test. Messages gather by
// tick, and become seconds only once the tempo changes of the last track are known. It clears its
// list while parseNoteSpec appends, so a shared list takes the file first; sortMidi then gives the
// playing order.
struct TReader {
    const std::vector<uint8_t>& data;
    size_t pos;
    size_t end;
    bool ok = true;

    uint32_t byte() {
        if (pos >= end) {
            ok = false;
            return 0;
        }
        return data[pos++];
    }
    uint32_t be(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | byte();
        return v;
    }
    // Seven bits a byte, high bit set while more follow: 0x81 0x48 gives 1 * 128 + 72 = 200. A
    // fourth byte with its high bit still set is an error.
    uint32_t varLength() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const uint32_t b = byte();
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return v;
    }
    void skip(uint32_t n) {
        // Compares with the bytes left, since pos + n could wrap; this relies on pos never passing
        // end.
        if (n > end - pos) {
            ok = false;
            pos = end;
        } else {
            pos += n;
        }
    }
};

struct TTickEvent {
    uint64_t tick;
    int order;
    uint8_t bytes[3];
};

bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The whole text must be used, so "12x" fails; isfinite turns away "inf" and "nan", which
    // strtod accepts.
    return errno == 0 && end && *end == 0 && std::isfinite(out);
}

} // namespace

bool readMidiFile(const std::string& path, std::vector<TTimedMidi>& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read: " + std::string(std::strerror(errno));
        return false;
    }
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string damaged = "the MIDI file is damaged";
    TReader header{data, 0, data.size()};
    const uint32_t chunkId = header.be(4);
    const uint32_t headerLength = header.be(4);
    // header.ok is tested first: it proves eight bytes are there, so data.size() - 8 cannot wrap.
    if (!header.ok || chunkId != 0x4D546864 || headerLength < 6 || headerLength > data.size() - 8) {
        error = "not a standard MIDI file";
        return false;
    }
    const uint32_t format = header.be(2);
    const uint32_t trackCount = header.be(2);
    const uint32_t division = header.be(2);
    if (!header.ok || format > 1 || (division & 0x8000) || division == 0) {
        error = damaged + " (only format 0 and 1 files with a tick division are read)";
        return false;
    }
    header.pos = 8 + headerLength;

    std::vector<TTickEvent> events;
    std::map<uint64_t, uint32_t> tempoChanges; // tick -> microseconds per quarter
    int order = 0;
    for (uint32_t t = 0; t < trackCount; ++t) {
        const uint32_t id = header.be(4);
        const uint32_t length = header.be(4);
        if (!header.ok || id != 0x4D54726B || length > data.size() - header.pos) {
            error = damaged;
            return false;
        }
        // The track has its own end, so a damaged event cannot read into the next chunk, and
        // header moves on wherever this track stops.
        TReader track{data, header.pos, header.pos + length};
        header.pos += length;
        uint64_t tick = 0;
        uint32_t running = 0;
        while (track.ok && track.pos < track.end) {
            tick += track.varLength();
            uint32_t status = track.byte();
            if (status < 0x80) {
                if (!running) {
                    error = damaged;
                    return false;
                }
                // Running status: the byte read is already data, so it goes back and the last
                // status is used again.
                --track.pos;
                status = running;
            }
            if (status == 0xFF) {
                const uint32_t type = track.byte();
                const uint32_t len = track.varLength();
                if (type == 0x51 && len == 3) {
                    tempoChanges[tick] = track.be(3);
                } else {
                    track.skip(len);
                }
                if (type == 0x2F) break;
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                track.skip(track.varLength());
                continue;
            }
            running = status;
            const uint32_t kind = status & 0xF0;
            TTickEvent e{tick, order++, {uint8_t(status), 0, 0}};
            e.bytes[1] = uint8_t(track.byte() & 0x7F);
            // Program change and channel pressure carry one data byte; reading a second would
            // swallow the next delta time.
            if (kind != 0xC0 && kind != 0xD0) e.bytes[2] = uint8_t(track.byte() & 0x7F);
            if (track.ok) events.push_back(e);
        }
        if (!track.ok) {
            error = damaged;
            return false;
        }
    }

    // Tracks were appended one after another, so ticks start over at each; the stable sort keeps
    // messages of one tick in file order.
    std::stable_sort(events.begin(), events.end(),
                     [](const TTickEvent& a, const TTickEvent& b) { return a.tick < b.tick; });
    // Ticks to seconds through the tempo map (120 BPM until the first change).
    double seconds = 0.0;
    uint64_t lastTick = 0;
    uint32_t tempo = 500000;
    auto change = tempoChanges.begin();
    out.clear();
    for (const TTickEvent& e : events) {
        // Each span counts at the tempo that held in it. With division 480 and a change to 250000
        // at tick 960, tick 1440 falls at 1.0 + 0.25 = 1.25 seconds.
        while (change != tempoChanges.end() && change->first <= e.tick) {
            seconds += double(change->first - lastTick) * tempo / 1e6 / division;
            lastTick = change->first;
            // A tempo of 0 would put all following ticks at one moment, so the old one stays.
            tempo = change->second ? change->second : tempo;
            ++change;
        }
        TTimedMidi m;
        m.seconds = seconds + double(e.tick - lastTick) * tempo / 1e6 / division;
        std::copy(std::begin(e.bytes), std::end(e.bytes), m.bytes);
        out.push_back(m);
    }
    return true;
}

int noteFromName(const std::string& name) {
    if (name.empty()) return -1;
    static constexpr int STEPS[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const char letter = char(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return -1;
    int note = STEPS[letter - 'A'];
    size_t i = 1;
    if (i < name.size() && (name[i] == '#' || name[i] == 's')) {
        ++note;
        ++i;
    } else if (i < name.size() && name[i] == 'b') {
        --note;
        ++i;
    }
    double octave = 0;
    if (!parseNumber(name.substr(i), octave) || octave != std::floor(octave)) return -1;
    // The editor's keyboard labels: note 60 is C3.
    const int n = note + 12 * (int(octave) + 2);
    // "F#2" gives 5 + 1 + 12 * 4 = 54. Accidentals can cross either edge: "G#8" is 128 and "Cb-2"
    // is -1, both refused.
    return n >= 0 && n <= 127 ? n : -1;
}

bool parseNoteSpec(const std::string& spec, std::vector<TTimedMidi>& out, std::string& error) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t colon = spec.find(':', start);
        // After the last colon the count is huge and substr stops at the text's end, so even an
        // empty spec yields one part.
        parts.push_back(spec.substr(start, colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    const std::string bad = "not a note: NOTE[:VELOCITY[:START[:LENGTH]]] with a note 0..127 or C-2..G8, "
                            "a velocity 1..127, a start from 0 and a length above 0 seconds, e.g. A2:100:0:2";
    if (parts.size() > 4) {
        error = bad;
        return false;
    }
    double number = 0;
    int note = noteFromName(parts[0]);
    if (note < 0 && parseNumber(parts[0], number) && number == std::floor(number) && number >= 0 &&
        number <= 127)
        note = int(number);
    double velocity = 100, begin = 0, length = 1;
    const bool ok = note >= 0 && (parts.size() < 2 || parseNumber(parts[1], velocity)) &&
                    (parts.size() < 3 || parseNumber(parts[2], begin)) &&
                    (parts.size() < 4 || parseNumber(parts[3], length));
    if (!ok || velocity < 1 || velocity > 127 || velocity != std::floor(velocity) || begin < 0 ||
        length <= 0) {
        error = bad;
        return false;
    }
    // A2:100:0:2 becomes note 9 + 12 * 4 = 57, on at 0 seconds and off at 2.
    TTimedMidi on{begin, {0x90, uint8_t(note), uint8_t(velocity)}};
    TTimedMidi off{begin + length, {0x80, uint8_t(note), 0}};
    out.push_back(on);
    out.push_back(off);
    return true;
}

void sortMidi(std::vector<TTimedMidi>& events) {
    auto isOff = [](const TTimedMidi& m) {
        return (m.bytes[0] & 0xF0) == 0x80 || ((m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] == 0);
    };
    std::stable_sort(events.begin(), events.end(), [&](const TTimedMidi& a, const TTimedMidi& b) {
        if (a.seconds != b.seconds) return a.seconds < b.seconds;
        // When a note is struck again the moment it ends, the off must come first or it would
        // silence the new one. A note-on with velocity 0 counts as an off.
        return isOff(a) && !isOff(b);
    });
}
