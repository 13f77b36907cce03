// Reads or writes one preference in a process of its own:
//   prefs_probe text KEY | int KEY | set-int KEY VALUE
#include "platform/uPrefs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "text") == 0) {
        char buffer[256];
        loadStringFromPrefs(argv[2], buffer, 255);
        std::printf("%s", buffer);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "int") == 0) {
        std::printf("%d", loadIntFromPrefs(argv[2]));
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "set-int") == 0) {
        saveIntToPrefs(argv[2], std::atoi(argv[3]));
        return 0;
    }
    return 2;
}
