// Writes the reference render of every fixed patch into a folder, as raw interleaved float32 stereo
// (native byte order), and the digests of the bit-identity renders into FOLDER/bit-identity.txt:
// make_reference FOLDER.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bit_identity.h"
#include "cf/cfpreferences.h"
#include "reference_render.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_reference FOLDER\n");
        return 2;
    }
    // An empty preference folder, as the test uses, so that no stored setting changes the sound.
    char prefs[] = "/tmp/merivox-reference-prefs-XXXXXX";
    if (!mkdtemp(prefs)) return 1;
    setenv(kCFPreferencesFolderVariable, prefs, 1);
    CFPreferencesDropCaches();

    for (const reference::TCase& c : reference::CASES) {
        const std::vector<float> out = reference::render(c);
        const std::string path = std::string(argv[1]) + "/" + c.name + ".f32";
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(out.data(), sizeof(float), out.size(), f) != out.size() ||
            std::fclose(f) != 0) {
            std::fprintf(stderr, "make_reference: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    const std::string digests = std::string(argv[1]) + "/bit-identity.txt";
    FILE* d = std::fopen(digests.c_str(), "w");
    if (!d) {
        std::fprintf(stderr, "make_reference: cannot write %s\n", digests.c_str());
        return 1;
    }
    for (const bit_identity::TCase& c : bit_identity::CASES)
        for (double rate : bit_identity::RATES)
            std::fprintf(
                d, "%s@%d %016llx\n", c.name, int(rate),
                static_cast<unsigned long long>(bit_identity::digest(bit_identity::render(c, rate, 0))));
    if (std::fclose(d) != 0) return 1;
    std::printf("%s\n", digests.c_str());
    std::filesystem::remove_all(prefs);
    return 0;
}
