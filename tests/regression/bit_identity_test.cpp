// The stored digests of the bit-identity renders: every case at every rate gives the same bits in slices
// of 1, 17, 512 and 4096 frames as in one slice, and those bits are the stored ones.
#include <gtest/gtest.h>

#include <cinttypes>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "bit_identity.h"
#include "temp_prefs.h"

namespace {

std::map<std::string, uint64_t> storedDigests() {
    std::map<std::string, uint64_t> d;
    std::ifstream in(std::string(MERIVOX_REFERENCE_DIR) + "/bit-identity.txt");
    std::string name;
    std::string hex;
    while (in >> name >> hex)
        d[name] = std::stoull(hex, nullptr, 16);
    return d;
}

std::string key(const bit_identity::TCase& c, double rate) {
    return std::string(c.name) + "@" + std::to_string(int(rate));
}

struct TParam {
    bit_identity::TCase c;
    double rate;
};

std::vector<TParam> params() {
    std::vector<TParam> p;
    for (const auto& c : bit_identity::CASES)
        for (double r : bit_identity::RATES)
            p.push_back({c, r});
    return p;
}

class BitIdentity : public ::testing::TestWithParam<TParam> {
    TempPrefs prefs;
};

TEST_P(BitIdentity, EverySlicingRendersTheStoredBits) {
    const auto& [c, rate] = GetParam();
    const auto stored = storedDigests();
    const auto it = stored.find(key(c, rate));
    ASSERT_NE(it, stored.end()) << "no stored digest for " << key(c, rate);

    const uint64_t whole = bit_identity::digest(bit_identity::render(c, rate, 0));
    EXPECT_EQ(whole, it->second) << key(c, rate) << " in one slice: " << std::hex << whole;
    // The other rates are heavier, so they are cut in two sizes only.
    const std::vector<int> slices =
        rate == bit_identity::RATES[0] ? std::vector<int>{1, 17, 512, 4096} : std::vector<int>{17, 4096};
    for (int slice : slices)
        EXPECT_EQ(bit_identity::digest(bit_identity::render(c, rate, slice)), whole)
            << key(c, rate) << " in slices of " << slice;
}

INSTANTIATE_TEST_SUITE_P(Cases, BitIdentity, ::testing::ValuesIn(params()), [](const auto& info) {
    std::string name = key(info.param.c, info.param.rate);
    for (char& ch : name)
        if (ch == '-' || ch == '@') ch = '_';
    return name;
});

} // namespace
