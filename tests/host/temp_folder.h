// A scratch folder for the host tests: the build's test folder, else one of this process.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string testFolder(const std::string& sub = "") {
    const char* dir = std::getenv("MERIVOX_TEST_TMP");
    std::string base = dir ? std::string(dir) : "/tmp/merivox-tests-" + std::to_string(getpid());
    if (!sub.empty()) base += "/" + sub;
    std::filesystem::create_directories(base);
    return base;
}

inline std::string tempPath(const std::string& name) {
    return testFolder() + "/" + name;
}
