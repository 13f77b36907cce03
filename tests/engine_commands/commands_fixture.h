// An engine with its own preference folder, scripted users for dialogs and file selectors, and a
// recognisable value in every tag of the command sections.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "engine/uPlugin.h"
#include "recording_host.h"
#include "scripted_dialogs.h"
#include "temp_prefs.h"

using Values = std::array<float, NUM_PARAMETERS>;

// The tags the XY section leaves out although they belong to the pad (X4 route, Y4 destination and bypass).
constexpr int XY_OUTSIDE_TAGS[] = {100, 293, 301, 297, 305};

class CommandsTest : public ::testing::Test {
  protected:
    void SetUp() override { fx.reset(static_cast<APlugin*>(createEffectInstance(&RecordingHost::callback))); }

    Values values() const {
        Values v{};
        for (int tag = 0; tag < NUM_PARAMETERS; ++tag)
            v[size_t(tag)] = fx->getParameter(tag);
        return v;
    }

    // A value per tag that differs from its neighbours; switch tags get 0 or 1.
    float patternValue(int tag) const {
        if (fx->isSwitchTag[tag]) return (tag * 7) % 3 == 0 ? 1.0f : 0.0f;
        return 0.05f + 0.9f * float((tag * 37) % 101) / 100.0f;
    }

    // Gives every tag of the group, band, modulation, oscillator and XY sections its pattern value.
    void fillPattern() {
        const auto fill = [this](int tag) { fx->setParameter(tag, patternValue(tag)); };
        for (int tag = 500; tag <= 627; ++tag)
            fill(tag);
        for (int tag : BAND_VAR_TAG)
            fill(tag);
        for (int tag : MOD_COMMANDS_TAGS)
            fill(tag);
        for (int tag : OSC_COMMANDS_TAGS)
            fill(tag);
        for (int tag : XY_COMMANDS_TAGS)
            fill(tag);
        for (int tag : XY_OUTSIDE_TAGS)
            fill(tag);
    }

    // Every tag holds the expected value.
    static void expectValues(const Values& actual, const Values& expected, const char* when) {
        int mismatches = 0;
        for (int tag = 0; tag < NUM_PARAMETERS && mismatches < 8; ++tag)
            if (std::fabs(actual[size_t(tag)] - expected[size_t(tag)]) > 1e-6f) {
                ADD_FAILURE() << when << ": tag " << tag << " is " << actual[size_t(tag)] << ", expected "
                              << expected[size_t(tag)];
                ++mismatches;
            }
    }

    TempPrefs prefs;
    RecordingHost host;
    std::unique_ptr<APlugin> fx;
};
