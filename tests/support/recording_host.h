// A host callback that records every request and answers the vendor, product and time requests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "vst2/aeffectx.h"

// Plays the host for a VST 2 plug-in under test: it logs the requests that reach it and answers a
// few from fields a test can change. The callback is a plain function without an object, so it
// finds its host through active(), which the constructor sets and the destructor clears.
struct RecordingHost {
    struct Call {
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        float opt;
    };

    std::string vendor = "Test Vendor";
    std::string product = "Test Host";
    bool answerTime = true;
    VstTimeInfo timeInfo{};
    std::vector<Call> calls;

    RecordingHost() {
        timeInfo.sampleRate = 44100;
        timeInfo.tempo = 120;
        timeInfo.flags = kVstTempoValid;
        active() = this;
    }
    ~RecordingHost() {
        // A host built later has taken the slot over, and destroying the older one must not unhook
        // it.
        if (active() == this) active() = nullptr;
    }

    // The host that answers the callback (one at a time in a test).
    static RecordingHost*& active() {
        static RecordingHost* host = nullptr;
        return host;
    }

    static VstIntPtr callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                              float opt) {
        RecordingHost* host = active();
        if (!host) return 0;
        // Logged before the switch, so requests answered with 0 are counted too.
        host->calls.push_back({opcode, index, value, opt});
        switch (opcode) {
        case audioMasterGetVendorString:
            std::strcpy(static_cast<char*>(ptr), host->vendor.c_str());
            return 1;
        case audioMasterGetProductString:
            std::strcpy(static_cast<char*>(ptr), host->product.c_str());
            return 1;
        case audioMasterGetTime:
            // The plug-in receives a pointer into this object, valid only while the host lives.
            return host->answerTime ? reinterpret_cast<VstIntPtr>(&host->timeInfo) : 0;
        default:
            return 0;
        }
    }

    size_t count(VstInt32 opcode) const {
        size_t n = 0;
        for (const Call& c : calls)
            n += c.opcode == opcode;
        return n;
    }
    std::vector<Call> callsOf(VstInt32 opcode) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.opcode == opcode) out.push_back(c);
        return out;
    }
};
