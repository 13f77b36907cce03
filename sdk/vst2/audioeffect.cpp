// The plug-in base: the AEffect record's callbacks, and programs, parameters, editor and chunks by opcode.
#include "vst2/audioeffectx.h"

namespace {

// Connects the C record a host holds with the C++ object behind it. The constructor puts five
// plain functions into the record, along with a pointer to the object. When called, they turn the
// record back into that object and call the matching virtual method; with no object they do
// nothing, or return zero where a result is due. Opcode requests go on to dispatcher, which reads
// index, value, ptr and opt as the opcode needs. Calls from the effect to the host leave through
// callHost.
VstIntPtr dispatchEffectClass(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                              float opt) {
    AudioEffect* fx = AudioEffect::fromAeffect(e);
    return fx ? fx->dispatcher(opcode, index, value, ptr, opt) : 0;
}

void processClass(AEffect* e, float** inputs, float** outputs, VstInt32 frames) {
    if (AudioEffect* fx = AudioEffect::fromAeffect(e)) fx->__processDeprecated(inputs, outputs, frames);
}

void processReplacingClass(AEffect* e, float** inputs, float** outputs, VstInt32 frames) {
    if (AudioEffect* fx = AudioEffect::fromAeffect(e)) fx->processReplacing(inputs, outputs, frames);
}

void setParameterClass(AEffect* e, VstInt32 index, float value) {
    if (AudioEffect* fx = AudioEffect::fromAeffect(e)) fx->setParameter(index, value);
}

float getParameterClass(AEffect* e, VstInt32 index) {
    AudioEffect* fx = AudioEffect::fromAeffect(e);
    return fx ? fx->getParameter(index) : 0.0f;
}

} // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
    cEffect.dispatcher = dispatchEffectClass;
    cEffect.process = processClass;
    cEffect.processReplacing = processReplacingClass;
    cEffect.setParameter = setParameterClass;
    cEffect.getParameter = getParameterClass;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    // Stored as an AudioEffect pointer, the type fromAeffect casts back to, so the trip through
    // void* holds even when a derived class has several bases.
    cEffect.object = this;
}

AudioEffect::~AudioEffect() {
    delete editor;
}

void AudioEffect::setEditor(AEffEditor* e) {
    editor = e;
    setFlag(effFlagsHasEditor, e != nullptr);
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    // Applied before the host is told, so an override's new value is already in place if the host
    // reads the parameter back inside the callback.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

bool AudioEffect::beginEdit(VstInt32 index) {
    return callHost(audioMasterBeginEdit, index) != 0;
}

bool AudioEffect::endEdit(VstInt32 index) {
    return callHost(audioMasterEndEdit, index) != 0;
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        return 0;
    case effSetProgram:
        // The check uses the full-width value, before it is narrowed to 32 bits. With 16 programs,
        // 0 to 15 pass; 16 or -1 changes nothing and still returns 0.
        if (value >= 0 && value < numPrograms) setProgram(VstInt32(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        setProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetProgramName:
        getProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetParamLabel:
        getParameterLabel(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamDisplay:
        getParameterDisplay(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamName:
        getParameterName(index, static_cast<char*>(ptr));
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(VstInt32(value));
        return 0;
    case effMainsChanged:
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        if (editor) return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        return 0;
    case effEditOpen:
        if (editor) return editor->open(ptr) ? 1 : 0;
        return 0;
    case effEditClose:
        if (editor) editor->close();
        return 0;
    case effEditIdle:
        if (editor) editor->idle();
        return 0;
    case effGetChunk:
        // Here ptr is the address of a pointer, while effSetChunk below gets the data itself in
        // ptr and its size in value.
        return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
        return setChunk(ptr, VstInt32(value), index != 0);
    // AudioEffectX sends the opcodes it does not handle here, so one unknown to both classes is
    // answered with 0.
    default:
        (void)opt;
        return 0;
    }
}
