// An engine with helpers for the XY pad: options, a linear test path, 16-sample blocks.
#pragma once

#include "../engine/engine_fixture.h"
#include "editor/uEditor.h"

class XYTest : public EngineTest {
  protected:
    // Writes option k of a tag read with the given scale.
    void option(int tag, int k, float scale) { fx->setParameter(tag, (float(k) + 0.1f) / scale); }

    void recordMode(int k) { option(280, k, 2.0f); }
    void loopMode(int k) { option(281, k, 2.0f); }
    void playMode(int k) { option(282, k, 3.0f); }
    void sync(int k) { option(283, k, 30.0f); }
    void pointQuantization(int k) { option(284, k, 6.0f); }
    void timeQuantization(int k) { option(285, k, 30.0f); }
    void spaceQuantization(int k) { option(286, k, 4.0f); }
    void speedSource(int source) { option(288, source, 99.99f); }

    // X of point i is i / 127 (bipolar 2i/127 - 1); Y is the centre.
    void linearPath() {
        for (int i = 0; i < 128; ++i) {
            fx->setParameter(640 + i, float(i) / 127.0f);
            fx->setParameter(768 + i, 0.5f);
        }
    }

    // One control block of the audio loop.
    void block(int n = 1) { renderSilence(16 * n); }

    void openEditor() { fx->getPluginEditor()->open(&window); }

    float source(int s) { return fx->modSourceValues[s]; }

    int window = 0;
};
