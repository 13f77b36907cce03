// Saved state and factory presets.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cf/cfdata.h"
#include "cf/cfnumber.h"
#include "engine/uPlugin.h"
#include "host/AUPLUGIN.h"

namespace {

constexpr size_t kNameBytes = 28; // 27 name bytes and a zero

// Appends the float's bit pattern, highest byte first, whatever the machine's byte order: 1.0f is
// 0x3F800000 and becomes 3F 80 00 00.
void putBigEndian(std::vector<UInt8>& out, float value) {
    const UInt32 v = std::bit_cast<UInt32>(value);
    out.push_back(UInt8(v >> 24));
    out.push_back(UInt8(v >> 16));
    out.push_back(UInt8(v >> 8));
    out.push_back(UInt8(v));
}

// The reverse of putBigEndian. Each byte is widened to UInt32 before the shift, since a byte of
// 0x80 or more shifted by 24 would not fit a signed int. Any bit pattern can come out, NaN
// included, so the caller checks the result.
float getBigEndian(const UInt8* p) {
    return std::bit_cast<float>((UInt32(p[0]) << 24) | (UInt32(p[1]) << 16) | (UInt32(p[2]) << 8) |
                                UInt32(p[3]));
}

// Looks up a value under a key. The result is borrowed from the dictionary: it must not be
// released and lasts no longer than the dictionary's entry. Callers take null as nothing to
// restore.
template <class T> const T* valueOf(CFDictionaryRef dict, const char* key) {
    CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    const T* value = cf::as<T>(static_cast<CFTypeRef>(CFDictionaryGetValue(dict, k)));
    CFRelease(k);
    return value;
}

} // namespace

// Extends the base class's dictionary with the engine's data, under either "mChunkData" or
// "mCompleteData", and with the program number. The store is synchronized first so that the base
// class saves the values the engine holds.
OSStatus AUPLUGIN::SaveState(CFPropertyListRef* outData) {
    if (outData == nullptr) return paramErr;
    const SInt32 currentProgram = engine != nullptr ? engine->getProgram() : 0;
    synchronizeParams();
    const OSStatus status = AUBase::SaveState(outData);
    if (status != noErr) return status;
    // The cast relies on the base class having made a dictionary that can still be changed; the
    // entries below are added in place.
    auto dict = const_cast<CFMutableDictionaryRef>(cf::as<cf::Dictionary>(*outData));

    void* chunk = nullptr;
    // False asks for the whole bank rather than a single program; RestoreState passes the same
    // flag to setChunk, and the two must agree. CFDataCreate copies the bytes, so the engine's
    // buffer need not outlive this call.
    const VstInt32 size = engine != nullptr ? engine->getChunk(&chunk, false) : 0;
    CFDataRef data;
    const char* key;
    if (size > 0 && chunk != nullptr) {
        data = CFDataCreate(nullptr, static_cast<const UInt8*>(chunk), size);
        key = "mChunkData";
    } else {
        std::vector<UInt8> bytes;
        // Each program takes 28 name bytes and 4 per parameter: 10 parameters make 68 bytes.
        // RestoreState computes the same size, so a change of layout must be made in both.
        bytes.reserve(numPrograms * (kNameBytes + 4 * size_t(numParams)));
        for (UInt32 p = 0; p < numPrograms; ++p) {
            // The engine keeps one program record.
            const ProgramRecord* record = engine != nullptr && p == 0 ? &engine->getProgramRecord() : nullptr;
            char name[sizeof(ProgramRecord::name)] = {};
            if (record != nullptr) loadRecordName(*record, name);
            for (size_t i = 0; i < kNameBytes - 1; ++i)
                bytes.push_back(UInt8(name[i]));
            bytes.push_back(0);
            // Values without a record or beyond the engine's parameters are written as 0, which
            // keeps every block at full length.
            for (UInt32 i = 0; i < numParams; ++i)
                putBigEndian(bytes, record != nullptr && i < UInt32(NUM_PARAMETERS)
                                        ? loadRecordValue(*record, VstInt32(i))
                                        : 0.0f);
        }
        data = CFDataCreate(nullptr, bytes.data(), CFIndex(bytes.size()));
        key = "mCompleteData";
    }
    CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFDictionarySetValue(dict, k, data);
    CFRelease(k);
    CFRelease(data);

    CFNumberRef preset = CFNumberCreate(nullptr, kCFNumberSInt32Type, &currentProgram);
    CFDictionarySetValue(dict, CFSTR("mCurPreset"), preset);
    CFRelease(preset);
    return noErr;
}

// The engine's data is applied first, then the program number, then the base class's part. The
// check comes before all of these because the engine would otherwise already be changed when the
// base class refused.
OSStatus AUPLUGIN::RestoreState(CFPropertyListRef plist) {
    // A state the base class would refuse changes nothing at all.
    const OSStatus check = CheckClassInfo(plist);
    if (check != noErr) return check;
    CFDictionaryRef dict = cf::as<cf::Dictionary>(plist);
    const cf::Data* chunk = valueOf<cf::Data>(dict, "mChunkData");
    const cf::Data* complete = valueOf<cf::Data>(dict, "mCompleteData");
    const cf::Number* current = valueOf<cf::Number>(dict, "mCurPreset");

    if (chunk != nullptr && engine != nullptr) {
        const CFIndex length = CFDataGetLength(chunk);
        // setChunk takes a signed 32-bit length; longer data is skipped, as the cast could not
        // hold it.
        if (length <= 0x7FFFFFFF)
            engine->setChunk(const_cast<UInt8*>(CFDataGetBytePtr(chunk)), VstInt32(length), false);
    }

    // Runs after the chunk, so if a state holds both, the name and values from here win.
    if (complete != nullptr && engine != nullptr) {
        const size_t expected = numPrograms * (kNameBytes + 4 * size_t(numParams));
        // Only an exact match is read: for one program of 10 parameters, 68 bytes pass and 67 do
        // not. On a mismatch this data is left alone and the rest of the restore goes on.
        if (size_t(CFDataGetLength(complete)) != expected) {
            std::fputs("Fatal error, preset Size wrong!\n", stderr);
        } else {
            const UInt8* p = CFDataGetBytePtr(complete);
            for (UInt32 program = 0; program < numPrograms; ++program) {
                // Points past the name to the first value; the name is reached by stepping back
                // kNameBytes.
                const UInt8* values = p + program * (kNameBytes + 4 * size_t(numParams)) + kNameBytes;
                if (program != 0) continue; // the engine keeps one program record
                ProgramRecord& record = engine->getProgramRecord();
                engine->clearSoundPlace(); // a restored program comes from no folder
                storeRecordName(record, reinterpret_cast<const char*>(values - kNameBytes), kNameBytes - 1);
                for (UInt32 i = 0; i < numParams && i < UInt32(NUM_PARAMETERS); ++i) {
                    const float v = getBigEndian(values + 4 * size_t(i));
                    // A stored value that is NaN or infinite is replaced by that parameter's
                    // default.
                    storeRecordValue(record, VstInt32(i), std::isfinite(v) ? v : engine->defaultValues[i]);
                }
            }
        }
    }

    SInt32 program = 0;
    // The program is chosen after its data is in place. If the number is missing or does not
    // convert exactly, no program is set.
    if (current != nullptr && engine != nullptr && CFNumberGetValue(current, kCFNumberSInt32Type, &program))
        engine->setProgram(program);

    const OSStatus status = AUBase::RestoreState(plist);
    // The host-side values restored by the base class may be ones the engine refused (not finite, out of
    // range); the store answers with what the engine holds.
    synchronizeParams();
    return status;
}

// Replaces the names in factoryPresets with the engine's. Each entry owns one reference to its
// name and must already hold one, since CFRelease does not accept null.
void AUPLUGIN::GetProgramNames() {
    if (engine == nullptr) return;
    for (UInt32 i = 0; i < numPrograms; ++i) {
        char buffer[1024] = "Default";
        engine->getProgramNameIndexed(0, VstInt32(i), buffer);
        buffer[sizeof buffer - 1] = 0;
        CFStringRef name = CFStringCreateWithCString(nullptr, buffer, kCFStringEncodingMacRoman);
        // If no string could be made, the entry keeps its old name, which has not been released
        // yet.
        if (name == nullptr) continue;
        CFRelease(factoryPresets[i].presetName);
        factoryPresets[i].presetName = name;
    }
}

// A null outData only asks whether there are presets. The array made here belongs to the caller,
// but with null callbacks it holds bare pointers into factoryPresets, so the entries must stay in
// place while it is in use.
OSStatus AUPLUGIN::GetPresets(CFArrayRef* outData) const {
    if (numPrograms == 0) return kAudioUnitErr_InvalidProperty;
    if (outData == nullptr) return noErr;
    std::vector<const void*> presets(numPrograms);
    for (UInt32 i = 0; i < numPrograms; ++i)
        presets[i] = &factoryPresets[i];
    *outData = CFArrayCreate(nullptr, presets.data(), CFIndex(numPrograms), nullptr);
    return noErr;
}

// Finds the preset by its number, not its position, and gives the engine the position. If no
// number matches, neither the engine nor the current preset changes.
OSStatus AUPLUGIN::NewFactoryPresetSet(const AUPreset& preset) {
    if (numPrograms == 0) return kAudioUnitErr_InvalidPropertyValue;
    for (UInt32 i = 0; i < numPrograms; ++i) {
        if (factoryPresets[i].presetNumber != preset.presetNumber) continue;
        if (engine != nullptr) engine->setProgram(VstInt32(i));
        SetAFactoryPresetAsCurrent(factoryPresets[i]);
        return noErr;
    }
    return kAudioUnitErr_InvalidPropertyValue;
}
