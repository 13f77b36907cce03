// Renders the long generated inputs with a host and prints the digest of its output, the reference of
// the host test: make_host_reference HOST PLUGIN FOLDER.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "long_render.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_host_reference HOST PLUGIN FOLDER\n");
        return 2;
    }
    const std::string folder = argv[3];
    const std::string main = folder + "/long-main.wav", side = folder + "/long-side.wav",
                      out = folder + "/long-out.wav";
    std::string error;
    if (!writeAudioFile(main, long_render::input(long_render::SECONDS, 130.0), error) ||
        !writeAudioFile(side, long_render::input(long_render::SECONDS, 196.0), error)) {
        std::fprintf(stderr, "make_host_reference: %s\n", error.c_str());
        return 1;
    }
    const std::string command = std::string("'") + argv[1] + "' --plugin '" + argv[2] + "' " +
                                long_render::arguments(main, side, out);
    if (std::system(command.c_str()) != 0) return 1;
    std::printf("%016" PRIx64 "\n", long_render::digest(out));
    return 0;
}
