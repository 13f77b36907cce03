// The render path and the MIDI hand-over.
#include <algorithm>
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

    renderInProgress = 1;
    const VstInt32 taken = takeMidi(frames);
    VstInt32 next = 0; // the first taken message (in midiOrder) not yet handed over

    // A slice longer than the buses' and the silent buffer's room, or carrying more messages than the
    // engine's queue holds, is processed in pieces that fit.
    const bool bypass = bypassed.load();
    UInt32 done = 0;
    do {
        const UInt32 room = frames - done < maxFrames ? frames - done : maxFrames;
        const UInt32 piece = midiPiece(taken, next, done, room);
        AudioTimeStamp pieceTime = timeStamp;
        pieceTime.mSampleTime += done;
        renderTimeStamp = pieceTime;
        gatherInputs(flags, pieceTime, piece);
        gatherOutputs(done, piece);
        next = handOverMidi(taken, next, done, piece, done + piece >= frames);
        if (!bypass) {
            engine->processReplacing(inputs, outputs, VstInt32(piece));
            // A MIDI program change in the piece: the store answers with the new values (single atomic
            // stores; the host is told on the main thread).
            if (engine->takeMidiProgramApplied())
                for (UInt32 i = 0; i < numParams; ++i)
                    Globals()->SetParameter(i, engine->getParameter(VstInt32(i)));
        } else {
            std::memmove(outputs[0], inputs[0], piece * sizeof(float));
            if (numOutputs.load() == 2) std::memmove(outputs[1], inputs[1], piece * sizeof(float));
        }
        done += piece;
    } while (done < frames);
    carryMidi(taken, next);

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

// Moves the messages carried from the last slice, then the queued ones, into the event records, offsets
// clamped into the slice, and orders them as the engine plays them.
VstInt32 AUPLUGIN::takeMidi(UInt32 frames) {
    const VstInt32 last = frames > 0 ? VstInt32(frames - 1) : 0;
    VstInt32 count = 0;
    for (; count < carriedMidiCount; ++count)
        midiEvents[count] = carriedMidi[count];
    carriedMidiCount = 0;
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
    for (VstInt32 k = 0; k < count; ++k)
        midiOrder[k] = uint16_t(k);
    std::sort(midiOrder, midiOrder + count, [this](uint16_t a, uint16_t b) {
        const VstInt32 da = dueSample(a), db = dueSample(b);
        return da != db ? da < db : a < b;
    });
    return count;
}

// The sample of the slice at which the engine plays taken message k: a delta d >= 1 plays at the d-th
// sample (index d - 1), a delta 0 at the first.
VstInt32 AUPLUGIN::dueSample(VstInt32 k) const {
    const VstInt32 d = midiEvents[k].deltaFrames;
    return d > 0 ? d - 1 : 0;
}

// Frames of the piece from offset: at most room, few enough that the messages due in it fit the engine's
// queue, and ending where no message is due on its last sample (the engine plays none there), so each
// message keeps its sample. At least one frame unless room is 0.
UInt32 AUPLUGIN::midiPiece(VstInt32 taken, VstInt32 next, UInt32 offset, UInt32 room) const {
    if (room == 0) return 0;
    VstInt32 end = VstInt32(offset + room);
    const VstInt32 beyond = next + APlugin::MIDI_QUEUE_CAPACITY; // the first message that would not fit
    if (beyond < taken) {
        const VstInt32 due = dueSample(midiOrder[beyond]);
        if (due < end) end = due > VstInt32(offset) ? due : VstInt32(offset) + 1;
    }
    VstInt32 j = next; // past the last message due before end
    while (j < taken && dueSample(midiOrder[j]) < end)
        ++j;
    while (end - VstInt32(offset) > 1 && j > next && dueSample(midiOrder[j - 1]) == end - 1) {
        --end;
        while (j > next && dueSample(midiOrder[j - 1]) >= end)
            --j;
    }
    return UInt32(end) - offset;
}

// Hands the engine the taken messages due in the piece [offset, offset + frames), from next on, in the
// engine's order and with offsets made relative to the piece; the last piece takes all that remain. At
// most the engine's queue is handed over; messages left over at a piece's first sample play at the next
// piece's. Returns the first message not handed over.
VstInt32 AUPLUGIN::handOverMidi(VstInt32 taken, VstInt32 next, UInt32 offset, UInt32 frames, bool lastPiece) {
    const VstInt32 begin = VstInt32(offset), end = VstInt32(offset + frames);
    VstInt32 count = 0;
    for (; next < taken && count < APlugin::MIDI_QUEUE_CAPACITY; ++next) {
        const VstInt32 due = dueSample(midiOrder[next]);
        if (due >= end && !lastPiece) break;
        VstMidiEvent& e = midiEvents[midiOrder[next]];
        e.deltaFrames = due >= begin ? due - begin + 1 : 0;
        midiEventList->events[count++] = reinterpret_cast<VstEvent*>(&e);
    }
    midiEventList->numEvents = count;
    aeffect->dispatcher(aeffect, effProcessEvents, 0, 0, midiEventList.get(), 0.0f);
    return next;
}

// Keeps the messages no piece could take, in order, for the first sample of the next slice.
void AUPLUGIN::carryMidi(VstInt32 taken, VstInt32 next) {
    carriedMidiCount = 0;
    for (; next < taken; ++next) {
        VstMidiEvent& e = carriedMidi[carriedMidiCount++];
        e = midiEvents[midiOrder[next]];
        e.deltaFrames = 0;
    }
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
