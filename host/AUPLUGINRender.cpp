// The render path and the MIDI hand-over.
#include <cstdio>
#include <cstring>

#include "au/AUPlugInDispatch.h"
#include "engine/uPlugin.h"
#include "host/AUPLUGIN.h"

namespace {

// The buffer's samples from offset when it holds offset + frames of them, else null (missing).
float* channel(const AudioBufferList* list, UInt32 index, UInt32 offset, UInt32 frames) {
    if (list == nullptr || index >= list->mNumberBuffers) return nullptr;
    const AudioBuffer& b = list->mBuffers[index];
    if (reinterpret_cast<std::uintptr_t>(b.mData) < 0x33 || b.mDataByteSize == 0) return nullptr;
    if (b.mDataByteSize / sizeof(float) < size_t(offset) + frames) return nullptr;
    return static_cast<float*>(b.mData) + offset;
}

} // namespace

OSStatus AUPLUGIN::Render(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& timeStamp, UInt32 frames) {
    if (aeffect == nullptr || engine == nullptr || !engineReady) return noErr;
    renderTimeStamp = timeStamp;
    const UInt32 maxFrames = GetMaxFramesPerSlice();
    if (frames > maxFrames) std::fputs("Render - *** SLICE TOO LARGE ***\n", stderr);

    // A slice longer than the buses' and the silent buffer's room is processed in pieces that fit.
    const bool bypass = bypassed.load();
    UInt32 done = 0;
    bool first = true;
    VstInt32 taken = 0;
    do {
        const UInt32 piece = frames - done < maxFrames ? frames - done : maxFrames;
        AudioTimeStamp pieceTime = timeStamp;
        pieceTime.mSampleTime += done;
        renderTimeStamp = pieceTime;
        gatherInputs(flags, pieceTime, piece);
        gatherOutputs(done, piece);
        if (first) {
            renderInProgress = 1;
            taken = takeMidi(frames);
            first = false;
        }
        handOverMidi(taken, done, piece, done + piece >= frames);
        if (!bypass) {
            engine->processReplacing(inputs, outputs, VstInt32(piece));
        } else {
            std::memmove(outputs[0], inputs[0], piece * sizeof(float));
            if (numOutputs.load() == 2) std::memmove(outputs[1], inputs[1], piece * sizeof(float));
        }
        done += piece;
    } while (done < frames);

    renderInProgress = 0;
    midiEventList->numEvents = 0;
    flags &= ~kAudioUnitRenderAction_OutputIsSilence;
    return noErr;
}

void AUPLUGIN::gatherInputs(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& timeStamp,
                            UInt32 frames) {
    float* silent = silentBuffer.data();
    for (float*& in : inputs)
        in = silent;
    const auto orSilent = [silent](float* p) { return p != nullptr ? p : silent; };

    if (numInputs.load() >= 1 && PullInput(0, flags, timeStamp, frames) == noErr) {
        const AudioBufferList& list = GetInput(0)->GetBufferList();
        if (list.mNumberBuffers > 0) {
            inputs[0] = orSilent(channel(&list, 0, 0, frames));
            inputs[1] = list.mNumberBuffers == 2 ? orSilent(channel(&list, 1, 0, frames)) : inputs[0];
        }
    }

    inputs[2] = inputs[0];
    inputs[3] = inputs[1];
    if (PullInput(1, flags, timeStamp, frames) == noErr) {
        const AudioBufferList& list = GetInput(1)->GetBufferList();
        if (list.mNumberBuffers == 1) {
            inputs[2] = inputs[3] = orSilent(channel(&list, 0, 0, frames));
        } else if (list.mNumberBuffers == 2) {
            inputs[2] = orSilent(channel(&list, 0, 0, frames));
            inputs[3] = orSilent(channel(&list, 1, 0, frames));
        }
    }
}

void AUPLUGIN::gatherOutputs(UInt32 offset, UInt32 frames) {
    float* scratch = scratchBuffer.data();
    for (float*& out : outputs)
        out = scratch;
    const AudioBufferList* list = GetOutput(0)->GetHostBufferList();
    const int32_t count = numOutputs.load();
    for (int32_t k = 0; k < count && k < 2; ++k)
        if (float* p = channel(list, UInt32(k), offset, frames)) outputs[k] = p;
}

// Moves the queued messages into the event records, offsets clamped into the slice.
VstInt32 AUPLUGIN::takeMidi(UInt32 frames) {
    const VstInt32 last = frames > 0 ? VstInt32(frames - 1) : 0;
    VstInt32 count = 0;
    TMidiMessage m;
    while (count < kMidiListSize && midiQueue.pop(m)) {
        VstMidiEvent& e = midiEvents[count];
        std::memset(&e, 0, sizeof e);
        e.type = kVstMidiType;
        e.byteSize = 24;
        // The offset is a signed frame count: one below zero plays at the buffer start.
        const VstInt32 delta = VstInt32(m.offset);
        e.deltaFrames = delta < 0 ? 0 : delta < last ? delta : last;
        e.midiData[0] = char(m.status);
        e.midiData[1] = char(m.data1);
        e.midiData[2] = char(m.data2);
        ++count;
    }
    return count;
}

// Hands the engine the taken messages that fall in the piece [offset, offset + frames), in arrival
// order and with offsets made relative to the piece; the last piece takes all that remain. A whole
// slice is one piece. Messages of earlier pieces sit below offset afterwards.
void AUPLUGIN::handOverMidi(VstInt32 taken, UInt32 offset, UInt32 frames, bool lastPiece) {
    const VstInt32 begin = VstInt32(offset), end = VstInt32(offset + frames);
    VstInt32 count = 0;
    for (VstInt32 k = 0; k < taken; ++k) {
        VstMidiEvent& e = midiEvents[k];
        if (e.deltaFrames < begin || (e.deltaFrames >= end && !lastPiece)) continue;
        e.deltaFrames -= begin;
        midiEventList->events[count++] = reinterpret_cast<VstEvent*>(&e);
    }
    midiEventList->numEvents = count;
    aeffect->dispatcher(aeffect, effProcessEvents, 0, 0, midiEventList.get(), 0.0f);
}

OSStatus AUPLUGIN::HandleMidiEvent(UInt8 status, UInt8 channel, UInt8 data1, UInt8 data2, UInt32 startFrame) {
    // A full list drops the message.
    midiQueue.push({UInt8(status | channel), data1, data2, startFrame});
    return noErr;
}

OSStatus AUPLUGIN::MIDIEvent(UInt32 status, UInt32 data1, UInt32 data2, UInt32 offsetSampleFrame) {
    return HandleMidiEvent(UInt8(status & 0xF0), UInt8(status & 0x0F), UInt8(data1), UInt8(data2),
                           offsetSampleFrame);
}

OSStatus AUPLUGIN::SysEx(const UInt8* data, UInt32 length) {
    return AUMIDIBase::SysEx(data, length);
}

OSStatus AUPLUGINMIDIEvent(void* self, UInt32 status, UInt32 data1, UInt32 data2, UInt32 offsetSampleFrame) {
    AUInstanceBase* instance = AUInstanceBase::from(self);
    if (instance == nullptr || instance->mBase == nullptr) return paramErr;
    try {
        return static_cast<AUPLUGIN*>(instance->mBase)->MIDIEvent(status, data1, data2, offsetSampleFrame);
    } catch (...) {
        return AUStatusFromCurrentException();
    }
}
