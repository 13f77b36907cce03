// The section commands of groups, bands, modulation slots and the oscillators, their undo and side presets.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

#include "engine/dsp/uDspMath.h"
#include "engine/uPlugin.h"
#include "platform/uDialogs.h"
#include "platform/uFileSelect.h"
#include "platform/uText.h"

namespace {

// Runs the menu commands of four sections: band groups, band settings, modulation matrix and
// oscillators. A menu text is looked up in the section's table, and the command found acts on that
// section's tags through setParameter, so edits reach the record and the editor. Any text but
// "Undo" first takes a snapshot of the parameters, from which a later undo restores the section's
// own tags. Copy buffers for whole sections mark emptiness with a negative first value. The load
// and save commands share two routines that read or write a text file of values in tag order.
template <class C> struct TCommandName {
    const char* text;
    C command;
};

// The command a menu text names, matched exactly; nothing for any other text.
template <class C, std::size_t N>
bool findCommand(const TCommandName<C> (&table)[N], const std::string& text, C& out) {
    for (const TCommandName<C>& entry : table)
        if (text == entry.text) {
            out = entry.command;
            return true;
        }
    // out is left unset here, so callers must return on false before they read it.
    return false;
}

// Shared by the tables and by the check that skips the snapshot, so the two cannot drift apart.
constexpr char UNDO_TEXT[] = "Undo";

enum class TGroupCommand { undo, selectAll, unselectAll, unselectAllGroups, copyTo, copyToAll, swapWith };
// The texts must equal the menu entries letter for letter; a label changed in the menu alone makes
// its entry change no parameter.
constexpr TCommandName<TGroupCommand> GROUP_COMMANDS[] = {
    {UNDO_TEXT, TGroupCommand::undo},
    {"Select All In Group", TGroupCommand::selectAll},
    {"Unselect All In Group", TGroupCommand::unselectAll},
    {"Unselect All Groups", TGroupCommand::unselectAllGroups},
    {"Copy To", TGroupCommand::copyTo},
    {"Copy To All", TGroupCommand::copyToAll},
    {"Swap With", TGroupCommand::swapWith},
};

enum class TBandCommand {
    undo,
    copy,
    paste,
    clearVolume,
    clearPan,
    clearModShift,
    clearCarrierShift,
    clearAll,
    setAllToFirst,
    interpolate,
    load,
    save
};
constexpr TCommandName<TBandCommand> BAND_COMMANDS[] = {
    {UNDO_TEXT, TBandCommand::undo},
    {"Copy", TBandCommand::copy},
    {"Paste", TBandCommand::paste},
    {"Clear Volume", TBandCommand::clearVolume},
    {"Clear Pan", TBandCommand::clearPan},
    {"Clear Modulation Frequency Shift", TBandCommand::clearModShift},
    {"Clear Carrier Frequency Shift", TBandCommand::clearCarrierShift},
    {"Clear All", TBandCommand::clearAll},
    {"Set All to First", TBandCommand::setAllToFirst},
    {"Interpolate First to Last", TBandCommand::interpolate},
    {"Load Preset", TBandCommand::load},
    {"Save Preset", TBandCommand::save},
};

// The first seven and the last two act on the whole matrix, the ones between on a single slot;
// doModCommand handles them in two switches.
enum class TModCommand {
    undo,
    copy,
    paste,
    clear,
    resetAmounts,
    bypassAll,
    unbypassAll,
    copySlot,
    pasteSlot,
    clearSlot,
    swapNext,
    swapPrevious,
    resetSlotAmount,
    enterAmount,
    bypassSlot,
    unbypassSlot,
    load,
    save
};
constexpr TCommandName<TModCommand> MOD_COMMANDS[] = {
    {UNDO_TEXT, TModCommand::undo},
    {"Copy", TModCommand::copy},
    {"Paste", TModCommand::paste},
    {"Clear", TModCommand::clear},
    {"Reset Mod Amount", TModCommand::resetAmounts},
    {"Bypass All", TModCommand::bypassAll},
    {"UnBypass All", TModCommand::unbypassAll},
    {"Copy Slot", TModCommand::copySlot},
    {"Paste Slot", TModCommand::pasteSlot},
    {"Clear Slot", TModCommand::clearSlot},
    {"Swap Slot With Next", TModCommand::swapNext},
    {"Swap Slot With Previous", TModCommand::swapPrevious},
    {"Reset Slot Amount", TModCommand::resetSlotAmount},
    {"Enter Amount", TModCommand::enterAmount},
    {"Bypass Slot", TModCommand::bypassSlot},
    {"UnBypass Slot", TModCommand::unbypassSlot},
    {"Load Preset", TModCommand::load},
    {"Save Preset", TModCommand::save},
};

enum class TOscCommand { undo, copy, paste, reset, load, save };
constexpr TCommandName<TOscCommand> OSC_COMMANDS[] = {
    {UNDO_TEXT, TOscCommand::undo}, {"Copy", TOscCommand::copy},        {"Paste", TOscCommand::paste},
    {"Reset", TOscCommand::reset},  {"Load Preset", TOscCommand::load}, {"Save Preset", TOscCommand::save},
};

// The strings are the load title, save title, file filter, suggested file name and error text, in
// that order.
constexpr APlugin::SidePresetKind BAND_PRESET = {"Load Band Preset", "Save Band Preset", "*.bnd", "Band.bnd",
                                                 "Problem with Band Preset File"};
constexpr APlugin::SidePresetKind MOD_PRESET = {"Load Mod Preset", "Save Mod Preset", "*.mod", "Mod.mod",
                                                "Problem with Mod Preset File"};
constexpr APlugin::SidePresetKind OSC_PRESET = {"Load Osc Preset", "Save Osc Preset", "*.osc", "Osc.osc",
                                                "Problem with Osc Preset File"};

constexpr int MESSAGE_OK_ONLY = 2;
constexpr int BANDS_PER_ROW = NUM_BANDS_MAX;
constexpr int BAND_ROWS = int(BAND_VAR_STRING.size());
constexpr int GROUP_COUNT = NUM_BAND_GROUPS;

// Typed modulation amounts: multiplying destinations are entered as 6 % to 1600 %, others as -100 to 100 %.
constexpr float FACTOR_MIN = 0.06f;
// 16 is 2^4, the factor for a full amount of 1. The lower limit of 0.06 lies just under 2^-4 =
// 0.0625, so the lowest entries come out slightly negative and are clamped to 0.
constexpr float FACTOR_MAX = 16.0f;

// Side preset files are written and read with "C" numbers whatever the user's locale: switches this
// thread to the "C" numeric locale for the object's lifetime.
class TCNumbers {
  public:
    // A failed newlocale leaves the thread's locale as it is, and the destructor then has nothing
    // to undo.
    TCNumbers() : cLocale(newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr))) {
        if (cLocale) previous = uselocale(cLocale);
    }
    // The thread goes back to its former locale before the new one is freed, as a locale still in
    // use must not be freed.
    ~TCNumbers() {
        if (!cLocale) return;
        uselocale(previous);
        freelocale(cLocale);
    }
    // A copy would free the same locale a second time.
    TCNumbers(const TCNumbers&) = delete;
    TCNumbers& operator=(const TCNumbers&) = delete;

  private:
    locale_t cLocale;
    locale_t previous = locale_t(nullptr);
};

int groupTag(int group, int band) {
    return GROUP_TAG_START[size_t(group)] + band;
}
// Rows lie one after another in BAND_VAR_TAG: row 2, band 5 is entry 2 * BANDS_PER_ROW + 5.
int bandTag(int row, int band) {
    return BAND_VAR_TAG[size_t(row * BANDS_PER_ROW + band)];
}

// The group chosen in a "Group 1 - 4" question: 0..3, or -1 for any other entry.
int askGroup(const char* title) {
    char entry[TEXT_BUFFER_SIZE] = "";
    inputBox("Group 1 - 4", title, entry);
    // atoi gives 0 for text without a number, so an empty or wordy entry is refused like 0; "3"
    // gives 2.
    const int n = std::atoi(entry);
    return n >= 1 && n <= GROUP_COUNT ? n - 1 : -1;
}

} // namespace

// --- Undo snapshots ------------------------------------------------------------------------------------

void APlugin::setGroupUndo() {
    // Takes all parameters, though undo restores just the group tags; setProgram overwrites this
    // and the other three snapshots.
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        groupUndo[tag] = getParameter(tag);
}

void APlugin::setBandUndo() {
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        bandUndo[tag] = getParameter(tag);
}

void APlugin::setModUndo() {
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        modUndo[tag] = getParameter(tag);
}

void APlugin::setOscUndo() {
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
        oscUndo[tag] = getParameter(tag);
}

// Parameters lie in 0 to 1, so -1 can mark a buffer as empty; paste looks at the first entry
// alone. The slot buffer starts at 0 instead, and its paste makes no such test.
void APlugin::clearCopyBuffers() {
    for (float& v : bandCopyBuffer)
        v = -1.0f;
    for (float& v : modCopyBuffer)
        v = -1.0f;
    for (float& v : oscCopyBuffer)
        v = -1.0f;
    for (float& v : xyCopyBuffer)
        v = -1.0f;
    for (float& v : slotCopyBuffer)
        v = 0.0f;
}

// --- Group commands -------------------------------------------------------------------------------------

void APlugin::doGroupCommand(const std::string& text, int group) {
    // The snapshot comes before the lookup, so it is renewed even when the command then does
    // nothing. Undo takes none, so it can be repeated with the same result but cannot be undone
    // itself.
    if (text != UNDO_TEXT) setGroupUndo();
    TGroupCommand command;
    if (!findCommand(GROUP_COMMANDS, text, command)) return;
    // Checked case by case, since undo and Unselect All Groups work without a group.
    const bool validGroup = group >= 0 && group < GROUP_COUNT;

    switch (command) {
    case TGroupCommand::undo:
        for (int g = 0; g < GROUP_COUNT; ++g)
            for (int b = 0; b < BANDS_PER_ROW; ++b)
                setParameter(groupTag(g, b), groupUndo[groupTag(g, b)]);
        break;
    case TGroupCommand::selectAll:
    case TGroupCommand::unselectAll:
        if (!validGroup) break;
        for (int b = 0; b < BANDS_PER_ROW; ++b)
            setParameter(groupTag(group, b), command == TGroupCommand::selectAll ? 1.0f : 0.0f);
        break;
    case TGroupCommand::unselectAllGroups:
        for (int g = 0; g < GROUP_COUNT; ++g)
            for (int b = 0; b < BANDS_PER_ROW; ++b)
                setToDefaultValue(groupTag(g, b));
        break;
    case TGroupCommand::copyTo: {
        if (!validGroup) break;
        const int to = askGroup("Copy to Group 1 - 4");
        if (to < 0) break;
        for (int b = 0; b < BANDS_PER_ROW; ++b)
            setParameter(groupTag(to, b), getParameter(groupTag(group, b)));
        break;
    }
    case TGroupCommand::copyToAll: {
        if (!validGroup) break;
        // The source group is among the targets, so its values are read out before the first
        // write.
        float values[BANDS_PER_ROW];
        for (int b = 0; b < BANDS_PER_ROW; ++b)
            values[b] = getParameter(groupTag(group, b));
        for (int g = 0; g < GROUP_COUNT; ++g)
            for (int b = 0; b < BANDS_PER_ROW; ++b)
                setParameter(groupTag(g, b), values[b]);
        break;
    }
    case TGroupCommand::swapWith: {
        if (!validGroup) break;
        const int other = askGroup("Swap With Group 1 - 4");
        if (other < 0) break;
        for (int b = 0; b < BANDS_PER_ROW; ++b)
            swapParameter(groupTag(group, b), groupTag(other, b));
        break;
    }
    }
}

// --- Band commands --------------------------------------------------------------------------------------

void APlugin::doBandCommand(const std::string& text, int row) {
    // Taken before a preset is loaded too, so undo also reverses Load Preset.
    if (text != UNDO_TEXT) setBandUndo();
    TBandCommand command;
    if (!findCommand(BAND_COMMANDS, text, command)) return;
    const bool validRow = row >= 0 && row < BAND_ROWS;

    // Clearing means the default of each band, which need not be 0.
    const auto clearRow = [this](int r) {
        for (int b = 0; b < BANDS_PER_ROW; ++b)
            setToDefaultValue(bandTag(r, b));
    };

    switch (command) {
    case TBandCommand::undo:
        for (int tag : BAND_VAR_TAG)
            setParameter(tag, bandUndo[tag]);
        break;
    case TBandCommand::copy:
        for (int i = 0; i < BAND_SECTION_SIZE; ++i)
            bandCopyBuffer[i] = getParameter(BAND_VAR_TAG[size_t(i)]);
        break;
    case TBandCommand::paste:
        if (bandCopyBuffer[0] < 0.0f) break;
        for (int i = 0; i < BAND_SECTION_SIZE; ++i)
            setParameter(BAND_VAR_TAG[size_t(i)], bandCopyBuffer[i]);
        break;
    case TBandCommand::clearVolume:
        // The row numbers 0 to 3 rely on the order of rows in BAND_VAR_TAG.
        clearRow(0);
        break;
    case TBandCommand::clearPan:
        clearRow(1);
        break;
    case TBandCommand::clearModShift:
        clearRow(2);
        break;
    case TBandCommand::clearCarrierShift:
        clearRow(3);
        break;
    case TBandCommand::clearAll:
        for (int tag : BAND_VAR_TAG)
            setToDefaultValue(tag);
        break;
    case TBandCommand::setAllToFirst: {
        if (!validRow) break;
        const float first = getParameter(bandTag(row, 0));
        for (int b = 0; b < BANDS_PER_ROW; ++b)
            setParameter(bandTag(row, b), first);
        break;
    }
    case TBandCommand::interpolate: {
        if (!validRow) break;
        // Works on the bands in use; tags of higher bands keep their values.
        const int n = getNumberOfVocoderBands();
        const float first = getParameter(bandTag(row, 0));
        const float last = getParameter(bandTag(row, n - 1));
        // Both ends were read before the loop and keep their values: 0.2 to 0.8 over 4 bands gives
        // 0.2, 0.4, 0.6, 0.8.
        for (int b = 0; b < n; ++b)
            setParameter(bandTag(row, b), first + float(b) * (last - first) / float(n - 1));
        break;
    }
    case TBandCommand::load:
        loadBandPreset();
        break;
    case TBandCommand::save:
        saveBandPreset();
        break;
    }
}

// --- Modulation commands --------------------------------------------------------------------------------

void APlugin::doModCommand(const std::string& text, int slot) {
    if (text != UNDO_TEXT) setModUndo();
    TModCommand command;
    if (!findCommand(MOD_COMMANDS, text, command)) return;
    const bool validSlot = slot >= 0 && slot < NUM_MATRIX_SLOTS;
    // Slot 0 stands in for an invalid slot so the tag arrays can be indexed; the validSlot check
    // below keeps it from being acted on.
    const size_t k = size_t(validSlot ? slot : 0);
    // Order is bypass, source, destination, amount; the slot buffer and the swap below depend on
    // it.
    const int slotTags[SLOT_SECTION_SIZE] = {MOD_BYPASS_TAG[k], MOD_SOURCE_TAG[k], MOD_DESTINATION_TAG[k],
                                             MOD_AMOUNT_TAG[k]};

    // Whole-matrix commands, which need no valid slot. Slot commands pass through default to the
    // second switch.
    switch (command) {
    case TModCommand::undo:
        for (int tag : MOD_COMMANDS_TAGS)
            setParameter(tag, modUndo[tag]);
        break;
    case TModCommand::copy:
        for (int i = 0; i < MOD_SECTION_SIZE; ++i)
            modCopyBuffer[i] = getParameter(MOD_COMMANDS_TAGS[size_t(i)]);
        break;
    case TModCommand::paste:
        if (modCopyBuffer[0] < 0.0f) break;
        for (int i = 0; i < MOD_SECTION_SIZE; ++i)
            setParameter(MOD_COMMANDS_TAGS[size_t(i)], modCopyBuffer[i]);
        break;
    case TModCommand::clear:
        for (int tag : MOD_COMMANDS_TAGS)
            setToDefaultValue(tag);
        break;
    case TModCommand::resetAmounts:
        for (int s = 0; s < NUM_MATRIX_SLOTS; ++s)
            setToDefaultValue(MOD_AMOUNT_TAG[size_t(s)]);
        break;
    case TModCommand::bypassAll:
    case TModCommand::unbypassAll:
        for (int s = 0; s < NUM_MATRIX_SLOTS; ++s)
            setParameter(MOD_BYPASS_TAG[size_t(s)], command == TModCommand::bypassAll ? 1.0f : 0.0f);
        break;
    case TModCommand::load:
        loadModPreset();
        break;
    case TModCommand::save:
        saveModPreset();
        break;
    default:
        break;
    }
    if (!validSlot) return;

    switch (command) {
    case TModCommand::copySlot:
        for (int i = 0; i < SLOT_SECTION_SIZE; ++i)
            slotCopyBuffer[i] = getParameter(slotTags[i]);
        break;
    case TModCommand::pasteSlot:
        for (int i = 0; i < SLOT_SECTION_SIZE; ++i)
            setParameter(slotTags[i], slotCopyBuffer[i]);
        break;
    case TModCommand::clearSlot:
        for (int tag : slotTags)
            setToDefaultValue(tag);
        break;
    case TModCommand::swapNext:
    case TModCommand::swapPrevious: {
        // The first slot has no previous and the last no next; the ends do not wrap around.
        const int other = command == TModCommand::swapNext ? slot + 1 : slot - 1;
        if (other < 0 || other >= NUM_MATRIX_SLOTS) break;
        const size_t o = size_t(other);
        swapParameter(slotTags[0], MOD_BYPASS_TAG[o]);
        swapParameter(slotTags[1], MOD_SOURCE_TAG[o]);
        swapParameter(slotTags[2], MOD_DESTINATION_TAG[o]);
        swapParameter(slotTags[3], MOD_AMOUNT_TAG[o]);
        break;
    }
    case TModCommand::resetSlotAmount:
        setToDefaultValue(MOD_AMOUNT_TAG[k]);
        break;
    case TModCommand::bypassSlot:
        setParameter(MOD_BYPASS_TAG[k], 1.0f);
        break;
    case TModCommand::unbypassSlot:
        setParameter(MOD_BYPASS_TAG[k], 0.0f);
        break;
    case TModCommand::enterAmount: {
        const int amountTag = MOD_AMOUNT_TAG[k];
        const float a = getParameter(amountTag);
        // Amounts for these destinations run on a log scale, eight octaves from 2^-4 to 2^4; the
        // others are linear.
        const bool factor = getModDestinationType(slot) == MOD_KIND_RATE;
        char title[TEXT_BUFFER_SIZE] = "";
        getParameterName(amountTag, title);
        char entry[TEXT_BUFFER_SIZE];
        // Shown as whole percent, cut toward zero. Factor: 0 gives 2^-4, so 6; 0.5 gives 100; 1
        // gives 1600. Linear: 0.75 gives 50.
        if (factor)
            std::snprintf(entry, sizeof(entry), "%d", int(std::exp2(8.0f * a - 4.0f) * 100.0f));
        else
            std::snprintf(entry, sizeof(entry), "%d", int(200.0f * a - 100.0f));
        inputBox(factor ? "6% to 1600%" : "-100 to 100%", title, entry);
        if (entry[0] == 0) break;
        // Text without a number reads as 0, which ends up as the lowest factor or as 0 %.
        const float x = float(std::atof(entry));
        // atof accepts the word nan, which would otherwise reach the arithmetic below.
        if (std::isnan(x)) break;
        float amount;
        if (factor) {
            // The half percent makes up for the cut in the display: 100 becomes 1.005, stored as
            // about 0.5009, and shows as 100 again. The limits are applied before log2, which
            // needs a positive argument.
            const float f = std::fmin(std::fmax((x + 0.5f) / 100.0f, FACTOR_MIN), FACTOR_MAX);
            amount = (std::log2(f) + 4.0f) / 8.0f;
        } else {
            // Inverse of the linear display: 50 gives 0.75 and -100 gives 0; 200 gives 1.5,
            // brought back to 1 by clamp01.
            amount = x / 200.0f + 0.5f;
        }
        setParameter(amountTag, clamp01(amount));
        break;
    }
    default:
        break;
    }
}

// Sets one matrix slot from a dropped knob or a parameter's menu; a source of -1 keeps the slot's source.
void APlugin::setModVariables(int slot, bool bypass, float amount, int source, int destination) {
    if (slot < 0 || slot >= NUM_MATRIX_SLOTS) return;
    const size_t k = size_t(slot);
    setParameter(MOD_BYPASS_TAG[k], bypass ? 1.0f : 0.0f);
    setParameter(MOD_AMOUNT_TAG[k], amount);
    // The 0.1 puts the value just inside its step: source 3 is stored as 3.1 / MOD_SOURCE_SCALE,
    // and getSteppedValue with that scale gets 3.2, so 3.
    if (source != -1) setParameter(MOD_SOURCE_TAG[k], (float(source) + 0.1f) / MOD_SOURCE_SCALE);
    setParameter(MOD_DESTINATION_TAG[k], (float(destination) + 0.1f) / MOD_DESTINATION_SCALE);
}

// Takes the tag of the destination parameter itself rather than a slot number, and uses the same
// index encoding as setModVariables.
void APlugin::setModDestinationByTag(int tag, int destination) {
    setParameter(tag, (float(destination) + 0.1f) / MOD_DESTINATION_SCALE);
}

// --- Oscillator commands --------------------------------------------------------------------------------

void APlugin::doOscCommand(const std::string& text) {
    // Copy and Save Preset renew the snapshot as well, so after them undo no longer reaches back
    // to the edit before.
    if (text != UNDO_TEXT) setOscUndo();
    TOscCommand command;
    if (!findCommand(OSC_COMMANDS, text, command)) return;

    switch (command) {
    case TOscCommand::undo:
        for (int tag : OSC_COMMANDS_TAGS)
            setParameter(tag, oscUndo[tag]);
        break;
    case TOscCommand::copy:
        for (int i = 0; i < OSC_SECTION_SIZE; ++i)
            oscCopyBuffer[i] = getParameter(OSC_COMMANDS_TAGS[size_t(i)]);
        break;
    case TOscCommand::paste:
        if (oscCopyBuffer[0] < 0.0f) break;
        for (int i = 0; i < OSC_SECTION_SIZE; ++i)
            setParameter(OSC_COMMANDS_TAGS[size_t(i)], oscCopyBuffer[i]);
        break;
    case TOscCommand::reset:
        for (int tag : OSC_COMMANDS_TAGS)
            setToDefaultValue(tag);
        break;
    case TOscCommand::load:
        loadOscPreset();
        break;
    case TOscCommand::save:
        saveOscPreset();
        break;
    }
}

// --- Side preset files ----------------------------------------------------------------------------------

void APlugin::loadBandPreset() {
    // Load and save must name the same tag list, as the file holds bare values and their position
    // alone tells which parameter they belong to.
    loadSidePreset(BAND_PRESET, bandFolder, BAND_VAR_TAG);
}
void APlugin::saveBandPreset() {
    saveSidePreset(BAND_PRESET, bandFolder, BAND_VAR_TAG);
}
void APlugin::loadModPreset() {
    loadSidePreset(MOD_PRESET, modFolder, MOD_COMMANDS_TAGS);
}
void APlugin::saveModPreset() {
    saveSidePreset(MOD_PRESET, modFolder, MOD_COMMANDS_TAGS);
}
void APlugin::loadOscPreset() {
    loadSidePreset(OSC_PRESET, oscFolder, OSC_COMMANDS_TAGS);
}
void APlugin::saveOscPreset() {
    saveSidePreset(OSC_PRESET, oscFolder, OSC_COMMANDS_TAGS);
}

// A "V1.0" line (the first token is skipped unread), then one value 0..1 per tag.
void APlugin::loadSidePreset(const SidePresetKind& kind, const std::string& folder,
                             std::span<const int32_t> tags) {
    char chosenFolder[TEXT_BUFFER_SIZE] = "";
    // Starts empty, so a dialog that leaves it alone counts as cancelled.
    char path[TEXT_BUFFER_SIZE] = "";
    chosenFilePath.clear();
    fileSelectLoadDir(kind.loadTitle, folder.c_str(), "Load", kind.filter, "", chosenFolder, path);
    chosenFilePath = path;
    if (chosenFilePath.empty()) return;

    std::FILE* file = std::fopen(chosenFilePath.c_str(), "r");
    if (!file) {
        messageBox(kind.problemText, MESSAGE_OK_ONLY);
        return;
    }
    chosenFilePath.clear();

    // Values wait here until the whole file has passed, so a bad file changes no parameter.
    std::array<float, XY_SECTION_SIZE> values{};
    // A tag list longer than the buffer is refused before the loop could write past its end.
    bool valid = tags.size() <= values.size();
    {
        const TCNumbers cNumbers;
        const int skipped = std::fscanf(file, "%*s"); // the version token, of any length, unstored
        (void)skipped;                                // an empty file fails at its first value
        for (size_t i = 0; valid && i < tags.size(); ++i) {
            float v = 0.0f;
            // The newline in the format skips white space after a value, so feof is already set
            // when the next one is missing. The range test also fails for NaN. Values beyond the
            // last tag are ignored.
            valid = !std::feof(file) && std::fscanf(file, "%f\n", &v) == 1 && v >= 0.0f && v <= 1.0f;
            values[i] = v;
        }
    }
    std::fclose(file);
    if (!valid) {
        messageBox(kind.problemText, MESSAGE_OK_ONLY);
        return;
    }
    for (size_t i = 0; i < tags.size(); ++i)
        setParameter(tags[i], values[i]);
}

void APlugin::saveSidePreset(const SidePresetKind& kind, const std::string& folder,
                             std::span<const int32_t> tags) {
    char chosenFolder[TEXT_BUFFER_SIZE] = "";
    char path[TEXT_BUFFER_SIZE] = "";
    chosenFilePath.clear();
    fileSelectSaveDir(kind.saveTitle, folder.c_str(), "Save", kind.defaultName, chosenFolder, path);
    chosenFilePath = path;
    if (chosenFilePath.empty()) return;

    // An existing file of that name is emptied here, before the first value is written.
    std::FILE* file = std::fopen(chosenFilePath.c_str(), "w");
    chosenFilePath.clear();
    if (!file) {
        messageBox(kind.problemText, MESSAGE_OK_ONLY);
        return;
    }
    bool written;
    {
        const TCNumbers cNumbers;
        written = std::fputs("V1.0\n", file) >= 0;
        // Six decimals keep a reloaded value within about 0.0000005, well under the setter's
        // change threshold. The first failed write ends the loop.
        for (size_t i = 0; written && i < tags.size(); ++i)
            written = std::fprintf(file, "%f\n", double(getParameter(tags[i]))) > 0;
    }
    // Buffered text may not reach the disk until the close, so a full disk can show up here first.
    if (std::fclose(file) != 0) written = false;
    if (!written) messageBox(kind.problemText, MESSAGE_OK_ONLY);
}
