// The thread hand-over: which thread may touch render state, the commands other threads post for the
// next slice, and the copies of render state published for the editor.
#include <algorithm>

#include "engine/uPlugin.h"

namespace {

constexpr float SOUNDING_LEVEL = 1e-5f;

// An address that is this thread's alone for as long as the thread lives.
const void* threadToken() {
    thread_local const char token = 0;
    return &token;
}

// Fences order the program count against the values around it. ThreadSanitizer does not model them (GCC
// warns of them there); its builds run on x86, whose stores and loads keep their order anyway.
void fence(std::memory_order order) {
#if defined(__SANITIZE_THREAD__)
    std::atomic_signal_fence(order);
#else
    std::atomic_thread_fence(order);
#endif
}

constexpr uint32_t bitOf(uint8_t kind) {
    return 1u << kind;
}

// The commands that must not be lost when the queue is full; repeating one is harmless.
constexpr uint32_t KEPT_COMMANDS = bitOf(TEngineCommand::ALL_VOICES_OFF) |
                                   bitOf(TEngineCommand::PROGRAM_RESET) | bitOf(TEngineCommand::AUDIO_RESET);

} // namespace

APlugin::TRenderSide::TRenderSide(APlugin& e) : engine(e) {
    const void* me = threadToken();
    uint8_t state = e.renderState.load(std::memory_order_acquire);
    if (state == RENDER_NOT_STARTED &&
        e.renderState.compare_exchange_strong(state, RENDER_CLAIMED, std::memory_order_acquire)) {
        e.claimThread.store(me, std::memory_order_relaxed);
        mine = claimed = true;
    } else if (state == RENDER_CLAIMED) {
        mine = e.claimThread.load(std::memory_order_relaxed) == me; // a call inside this thread's own
    } else if (state == RENDER_STARTED) {
        mine = e.renderThread.load(std::memory_order_relaxed) == me;
    }
    // Commands posted earlier come first; inside a slice or another such call they wait.
    if (mine && e.renderSideDepth++ == 0) e.applyPostedCommands();
}

APlugin::TRenderSide::~TRenderSide() {
    if (mine && --engine.renderSideDepth == 0) engine.publishForEditor();
    if (claimed) {
        engine.claimThread.store(nullptr, std::memory_order_relaxed);
        engine.renderState.store(RENDER_NOT_STARTED, std::memory_order_release);
    }
}

bool APlugin::beginRenderSlice() {
    uint8_t state = renderState.load(std::memory_order_acquire);
    if (state != RENDER_STARTED &&
        !renderState.compare_exchange_strong(state, RENDER_STARTED, std::memory_order_acq_rel) &&
        state != RENDER_STARTED)
        return false;
    renderThread.store(threadToken(), std::memory_order_relaxed);
    ++renderSideDepth;
    applyPostedCommands();
    followStoredSounds();
    return true;
}

void APlugin::endRenderSlice() {
    publishForEditor();
    --renderSideDepth;
}

void APlugin::postCommand(const TEngineCommand& command) {
    if (postedCommands.push(command)) return;
    if (KEPT_COMMANDS & bitOf(command.kind))
        overflowCommands.fetch_or(bitOf(command.kind), std::memory_order_release);
}

void APlugin::applyPostedCommands() {
    TEngineCommand command;
    while (postedCommands.pop(command))
        applyCommand(command);
    if (overflowCommands.load(std::memory_order_relaxed) == 0) return;
    const uint32_t kept = overflowCommands.exchange(0, std::memory_order_acquire);
    for (uint8_t kind :
         {TEngineCommand::ALL_VOICES_OFF, TEngineCommand::PROGRAM_RESET, TEngineCommand::AUDIO_RESET})
        if (kept & bitOf(kind)) applyCommand({kind, 0, 0, programsPosted.load(std::memory_order_relaxed)});
}

void APlugin::applyCommand(const TEngineCommand& command) {
    switch (command.kind) {
    case TEngineCommand::NOTE_DOWN:
        playNoteDown(command.note, command.velocity);
        break;
    case TEngineCommand::NOTE_RELEASED:
        playNoteReleased(command.note);
        break;
    case TEngineCommand::LATCHED_NOTE_RELEASED:
        releaseNote(command.note);
        break;
    case TEngineCommand::ALL_VOICES_OFF:
        stopAllVoices();
        break;
    case TEngineCommand::PROGRAM_RESET:
        applyProgramReset(std::max<uint32_t>(command.sequence, 1));
        break;
    case TEngineCommand::AUDIO_RESET:
        resetRunningState(false);
        break;
    default:
        break;
    }
}

uint32_t APlugin::announceProgramHandOver() {
    const uint32_t sequence = programsPosted.fetch_add(1, std::memory_order_relaxed) + 1;
    fence(std::memory_order_release);
    return sequence;
}

bool APlugin::programHandOverPending() {
    // Pairs with the fence after the count: a value of that program seen before here means the count is
    // seen too.
    fence(std::memory_order_acquire);
    return programsPosted.load(std::memory_order_relaxed) != programsApplied;
}

void APlugin::publishForEditor() {
    int count = 0;
    for (int v = 0; v < NUM_VOICES; ++v)
        if (voiceOn[v] || voiceAmpEnvelope[v].getValue() > SOUNDING_LEVEL) ++count;
    shownNotesPlaying = count;
    shownOscillatorLevels[0] = oscMainLevel;
    shownOscillatorLevels[1] = oscLevel;
    shownOscillatorLevels[2] = noiseLevel;
    shownOscillatorLevels[3] = subLevel;
}
