#include <cstring>

#include "engine/sounds/uSoundFile.h"
#include "engine/uPlugin.h"

static_assert(SOUND_NAME_LENGTH < sizeof(ProgramRecord::name));

void APlugin::applySound(const TSound& sound) {
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) storeRecordValue(programRecord, tag, sound.values[tag]);
    const std::string name = soundDisplayName(sound.name);
    storeRecordName(programRecord, name.data(), name.size());
    setProgram(0);
    // The host reads the new program's values and name again.
    updateDisplay();
}

bool APlugin::loadSoundFile(const std::string& path, std::string& error) {
    TSound sound;
    if (!readSoundFile(path, sound, error)) return false;
    applySound(sound);
    return true;
}
