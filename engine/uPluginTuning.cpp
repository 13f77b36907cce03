// Microtuning: the ".tun" reader, the tuning name in parameters, and the A4 reference pitch.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/uNumberText.h"
#include "engine/uPlugin.h"
#include "platform/uFileSelect.h"
#include "platform/uPrefs.h"

namespace {

constexpr int NOTE_COUNT = 128;
constexpr int PATH_SIZE = 256;
constexpr char DEFAULT_TUNING_NAME[] = "Default Tuning";
constexpr char EXACT_HEADER[] = "[Exac";
constexpr char TUNING_HEADER[] = "[Tuni";
constexpr char NOTE_PREFIX[] = "note";
constexpr int NOTE_NUMBER_OFFSET = 5; // "note", one separator, then the number
// Cents beyond this, more than 256 semitones from note 0, mark a damaged line.
constexpr double MAX_TUNING_CENTS = 25600.0;

using LineStore = char[APlugin::TUNING_LINE_SIZE];

bool beginsWith(const char* line, const char* prefix) {
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

void setEqualTemperament(float* table) {
    for (int n = 0; n < NOTE_COUNT; ++n)
        table[n] = float(n);
}

// One "note N=cents" line (line ends already removed) into the table; anything malformed is skipped.
void readNoteLine(char* line, float* table) {
    if (std::strlen(line) <= size_t(NOTE_NUMBER_OFFSET)) return;
    char* number = line + NOTE_NUMBER_OFFSET;
    char* equals = std::strchr(number, '=');
    if (equals == nullptr || equals == number) return;
    *equals = 0;
    char* cents = equals + 1;
    if (char* further = std::strchr(cents, '=')) *further = 0;
    if (*cents == 0) return;

    // Read as atoi and atof read: a side without a number counts as 0.
    bool found = false;
    const long n = readCLong(number, found);
    if (n < 0 || n >= NOTE_COUNT) return;
    const double c = readCDouble(cents, found);
    if (!(std::fabs(c) <= MAX_TUNING_CENTS)) return;
    table[n] = float(c / 100.0);
}

// Reads a tuning file into table, which starts at equal temperament. Returns false when the file
// cannot be opened or holds no tuning section. Allocates nothing beyond the C library's file.
bool readTuningFile(const char* path, float* table, LineStore* lines) {
    setEqualTemperament(table);
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) return false;

    int count = 0, exact = -1, tuning = -1;
    bool cut[APlugin::TUNING_MAX_LINES] = {}; // the line goes on beyond this piece
    while (count < APlugin::TUNING_MAX_LINES && std::fgets(lines[count], APlugin::TUNING_LINE_SIZE, file)) {
        if (beginsWith(lines[count], EXACT_HEADER)) exact = count;
        if (beginsWith(lines[count], TUNING_HEADER)) tuning = count;
        const size_t len = std::strlen(lines[count]);
        if (len == size_t(APlugin::TUNING_LINE_SIZE - 1) && lines[count][len - 1] != '\n') {
            const int next = std::fgetc(file);
            cut[count] = next != EOF;
            if (next != EOF) std::ungetc(next, file);
        }
        ++count;
    }
    std::fclose(file);
    if (exact < 0 && tuning < 0) return false;

    for (int i = (exact >= 0 ? exact : tuning) + 1; i < count; ++i) {
        char* line = lines[i];
        if (line[0] == ';') break;
        // A note line longer than a piece is damaged: its cents would be read from a cut number.
        if (!beginsWith(line, NOTE_PREFIX) || cut[i]) continue;
        size_t len = std::strlen(line);
        while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r'))
            line[--len] = 0;
        readNoteLine(line, table);
    }
    return true;
}

// A name from the program opens a file only as a plain file name in the tuning folder.
bool isPlainFileName(const char* name) {
    if (name[0] == 0 || name[0] == '.') return false;
    for (const char* p = name; *p != 0; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 32 || c == 127 || c == '/' || c == '\\') return false;
    }
    return true;
}

} // namespace

void APlugin::getTuningName(char* text) {
    if (text == nullptr) return;
    if (!getOnOff(TAG_TUNING_ON)) {
        std::memcpy(text, DEFAULT_TUNING_NAME, sizeof(DEFAULT_TUNING_NAME));
        return;
    }
    int n = 0;
    for (; n < TUNING_NAME_LENGTH; ++n) {
        const int c = int(currentValues[TAG_TUNING_NAME + n] * TEXT_CHAR_SCALE);
        if (c <= 0) break;
        text[n] = char(c > 255 ? 255 : c);
    }
    text[n] = 0;
}

void APlugin::setTuning() {
    if (!getOnOff(TAG_TUNING_ON)) return;
    char name[TUNING_NAME_SIZE];
    getTuningName(name);
    float table[NOTE_COUNT];
    char path[PATH_SIZE];
    const int length = std::snprintf(path, sizeof(path), "%s/%s.tun", tuningFolder.c_str(), name);
    if (isPlainFileName(name) && length > 0 && length < PATH_SIZE)
        readTuningFile(path, table, tuningLines);
    else
        setEqualTemperament(table);
    for (int n = 0; n < NOTE_COUNT; ++n)
        pitchTable[n] = table[n];
}

void APlugin::loadTuning() {
    char folder[PATH_SIZE] = {};
    char path[PATH_SIZE] = {};
    fileSelectLoadDir("Tuning Files", tuningFolder.c_str(), "Load", "*.tun", "", folder, path);
    char name[PATH_SIZE];
    getFileNameNoExtension(path, name);
    if (name[0] == 0) return; // nothing chosen: the tuning in force stays

    // Its own line store: the render thread may be reloading into the engine's at the same time.
    auto lines = std::make_unique<LineStore[]>(TUNING_MAX_LINES);
    float table[NOTE_COUNT];
    const bool found = readTuningFile(path, table, lines.get());
    if (found) tuningFileLoaded = 1; // before the table, so the next control tick keeps it
    for (int n = 0; n < NOTE_COUNT; ++n)
        pitchTable[n] = table[n];
    if (!found) return;

    bool ended = false;
    for (int i = 0; i < TUNING_NAME_LENGTH; ++i) {
        const signed char c = ended ? 0 : static_cast<signed char>(name[i]);
        if (c == 0) ended = true;
        setParameter(TAG_TUNING_NAME + i, (float(c) + 0.5f) / TEXT_CHAR_SCALE);
    }
    setParameter(TAG_TUNING_ON, 1.0f);
    tuningFileLoaded = 1; // again, in case a tick saw microtuning still off and cleared it
}

void APlugin::resetTuning() {
    setParameter(TAG_TUNING_ON, 0.0f);
    for (int n = 0; n < NOTE_COUNT; ++n)
        pitchTable[n] = float(n);
}

void APlugin::updateBaseNote() {
    const float ratio = float(loadCheckedIntFromPrefs("A4")) / 440.0f;
    a4Ratio = ratio;
    baseIncrement = 110.0f / sampleRate * ratio;
}
