// Scratch folders of sound files for the stored-sound tests.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/sounds/uSoundFile.h"

// A fresh folder for one test, removed afterwards.
class TScratchFolder {
  public:
    TScratchFolder() {
        const char* base = std::getenv("MERIVOX_TEST_TMP");
        const std::filesystem::path root = base && base[0] ? base : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(root);
        std::string pattern = (root / "sounds-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern + "/";
    }
    ~TScratchFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    // A sub-folder (made when missing), ending with '/'.
    std::string folder(const std::string& name) const {
        std::filesystem::create_directories(path + name);
        return path + name + "/";
    }

    std::string path; // ends with '/'
};

// A sound whose values differ from tag to tag and from seed to seed, all within 0..1.
inline TSound sampleSound(const std::string& name, unsigned seed) {
    TSound s;
    s.name = name;
    unsigned x = seed * 2654435761u + 12345u;
    for (float& v : s.values) {
        x = x * 1664525u + 1013904223u;
        v = float(x >> 8) / float(1u << 24);
    }
    return s;
}

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline void writeSound(const std::string& path, const TSound& sound) {
    std::string error;
    ASSERT_TRUE(writeSoundFile(path, sound, error)) << error;
}
