// merivox_manual_pictures: draws the manual's pictures from the real editor over a real engine,
// playing a sung phrase through a held chord, so meters, band levels and displays show what a user
// sees.
//
//   merivox_manual_pictures OUTPUT_FOLDER SCRATCH_FOLDER
//
// Writes the whole editor at 100 % and 200 % (front and back), the front at 200 % with numbered
// areas, and parts of the 200 % editor: each vocoder screen and middle page with a factory sound
// that uses it. The engines built here keep their preferences in SCRATCH_FOLDER.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cf/cfpreferences.h"
#include "editor/uEditor.h"
#include "editor/uEditorLayout.h"
#include "engine/uPlugin.h"
#include "gui/cclock.h"
#include "gui/cframe.h"
#include "platform/uPrefs.h"

namespace fs = std::filesystem;

namespace {

constexpr double RATE = 44100.0;
constexpr int BLOCK = 512;
// Simulated time in milliseconds, given to the GUI as its tick clock in main. Only play and write
// move it on, so what the editor draws follows the audio rendered and not the speed of the
// machine.
uint32_t clockMs = 100000;

// Stands in for a host: it answers 0 to whatever the engine asks.
VstIntPtr silentHost(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) {
    return 0;
}

// A sung phrase: a voice at 147 Hz with a little vibrato through three formants that glide between
// vowels, in syllables.
class Singer {
  public:
    // Returns one sample as a sum of harmonics, each weighted by its distance from the three
    // formants. The state runs on from call to call, so the phrase continues across blocks and
    // across separate plays.
    float next() {
        const double t = double(n++) / RATE;
        const double f0 = 147.0 * (1.0 + 0.006 * std::sin(2 * M_PI * 5.2 * t));
        // The phase is accumulated because f0 keeps changing; computing it as f0 * t would bend
        // the pitch further and further as t grows. Dropping a whole turn is inaudible, since
        // harmonic k then shifts by exactly k turns.
        phase += f0 / RATE;
        if (phase >= 1.0) phase -= 1.0;
        // Vowels a, e, i, o, u by their first three formants (Hz).
        static constexpr double VOWELS[5][3] = {
            {730, 1090, 2440}, {530, 1840, 2480}, {270, 2290, 3010}, {570, 840, 2410}, {300, 870, 2240}};
        // Position in the vowel circle, 2.2 vowels a second. At t = 1 s pos is 2.2, so a = 2, b =
        // 3 and w = 0.2, and the first formant is 270 * 0.8 + 570 * 0.2 = 330 Hz. The modulo in b
        // leads the last vowel back to the first.
        const double pos = std::fmod(t * 2.2, 5.0);
        const int a = int(pos), b = (a + 1) % 5;
        const double w = pos - a;
        double sum = 0;
        // At this pitch 54 harmonics fit below 8 kHz, far under half the sample rate, so nothing
        // aliases.
        for (int k = 1; k * f0 < 8000.0; ++k) {
            const double f = k * f0;
            double gain = 0;
            for (int j = 0; j < 3; ++j) {
                const double fj = VOWELS[a][j] * (1 - w) + VOWELS[b][j] * w;
                // Higher formants are wider: 60, 100 and 140 Hz. A harmonic that far from the
                // centre gets half the peak gain.
                const double bw = 60.0 + 40.0 * j;
                gain += (j == 0 ? 1.0 : j == 1 ? 0.6 : 0.35) / (1.0 + std::pow((f - fj) / bw, 2));
            }
            // The 0.15 keeps harmonics between the formants from vanishing. The fourth root tilts
            // the spectrum gently: harmonic 16 is halved.
            sum += (0.15 + gain) * std::sin(2 * M_PI * k * phase) / std::sqrt(std::sqrt(double(k)));
        }
        // Swings between 0.1 and 1.0 at the rate of the vowel changes, one syllable to each vowel,
        // and never reaches silence.
        const double syllable = 0.55 + 0.45 * std::sin(2 * M_PI * 2.2 * t);
        return float(0.9 * sum * syllable);
    }

  private:
    long n = 0;
    double phase = 0;
};

// What one picture shows: a factory sound (or none), parameter values over it, the middle page, and
// the part of the editor (100 % coordinates).
struct Scene {
    // File name inside the output folder, also the label in failure messages.
    const char* file;
    const char* sound;
    // Pairs of parameter tag and value, sent in this order once the sound is loaded.
    std::vector<std::pair<int, float>> values;
    int page;
    layout::TBox part;
};

// Owns one engine, its editor and the singer that feeds it. The scale is fixed for its lifetime,
// so each picture size needs a new Studio.
class Studio {
  public:
    Studio(int scaleIndex, const std::string& scratch) : scaleIndex(scaleIndex) {
        // Everything in the scratch folder is deleted, so it must hold nothing worth keeping. The
        // order below matters: the folder, the variable and the cache must be settled before the
        // size is saved, and the size before the engine is created.
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        ::setenv(kCFPreferencesFolderVariable, scratch.c_str(), 1);
        CFPreferencesDropCaches();
        // The screen size is read when the engine builds its editor.
        saveScreenSizeToPrefs(scaleIndex);
        fx.reset(static_cast<APlugin*>(createEffectInstance(&silentHost)));
        fx->setSampleRate(float(RATE));
    }
    ~Studio() {
        // The editor is reached through the engine, so it is closed while the engine still exists.
        if (editor() && editor()->isOpen()) editor()->close();
        fx.reset();
    }

    uEditor* editor() const { return fx ? fx->getPluginEditor() : nullptr; }

    bool open() { return editor() && editor()->open(&parentWindow) && editor()->getFrame(); }

    // Loads a factory sound as a choice in the preset menu would.
    bool load(const std::string& name) {
        uEditor* e = editor();
        e->refreshSoundBank();
        const auto& folders = e->soundBank.getFolders();
        for (size_t f = 0; f < folders.size(); ++f)
            for (size_t s = 0; s < folders[f].sounds.size(); ++s)
                if (folders[f].factory && folders[f].sounds[s].name == name) {
                    // loadStoredSound takes only an index within a folder, so the folder has to be
                    // selected first. If two factory folders hold the same name, the first one
                    // wins.
                    e->soundBank.selectFolder(int(f));
                    e->fillPresetSubMenus();
                    e->updateFolderMenu();
                    return e->loadStoredSound(int(s));
                }
        std::fprintf(stderr, "merivox_manual_pictures: no factory sound \"%s\"\n", name.c_str());
        return false;
    }

    // Plays the singer through the chord for a while, ticking the editor as a host's timer would.
    void play(double seconds, const std::vector<int>& chord) {
        // The notes stay held when play returns, so a picture can be taken while they sound;
        // release ends them. An empty chord just runs the singer.
        for (int note : chord)
            fx->noteDown(note, 100);
        std::vector<float> voice(BLOCK), silence(BLOCK, 0.0f), left(BLOCK), right(BLOCK);
        // Rounded down to whole blocks: 0.1 s gives 8 blocks, 1.2 s gives 103.
        const int blocks = int(seconds * RATE / BLOCK);
        for (int b = 0; b < blocks; ++b) {
            for (float& x : voice)
                x = singer.next();
            // The voice goes to both channels of the first input pair; the second pair stays
            // silent.
            float* in[4] = {voice.data(), voice.data(), silence.data(), silence.data()};
            float* out[2] = {left.data(), right.data()};
            fx->processReplacing(in, out, BLOCK);
            // A block lasts 11.6 ms and is rounded to 12, so the clock runs slightly ahead of the
            // audio.
            clockMs += uint32_t(1000.0 * BLOCK / RATE + 0.5);
            editor()->idle();
        }
    }
    // Renders nothing itself: the notes fade only during the next play.
    void release(const std::vector<int>& chord) {
        for (int note : chord)
            fx->noteReleased(note);
    }

    // Draws the editor and writes the part given (100 % coordinates), or all of it.
    bool write(const fs::path& path, const layout::TBox* part = nullptr) {
        // Gives the editor 180 ms of clock time to finish timed redraws, with no further audio.
        for (int i = 0; i < 3; ++i) {
            clockMs += 60;
            editor()->idle();
        }
        // The full picture goes beside the target first, then is either renamed to it or cut down
        // and removed.
        const fs::path whole = path.string() + ".whole.png";
        if (!editor()->getFrame()->writePNG(whole.string())) return false;
        if (!part) {
            fs::rename(whole, path);
            return true;
        }
        cairo_surface_t* all = cairo_image_surface_create_from_png(whole.c_str());
        const double s = layout::SCALES[scaleIndex];
        // At scale 2 the box {4, 376, 880, 268} becomes 1760 by 536 pixels at (8, 752).
        const int x = int(part->x * s), y = int(part->y * s), w = int(part->w * s), h = int(part->h * s);
        cairo_surface_t* cut = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_t* cr = cairo_create(cut);
        // The negative offset puts the wanted corner at the origin; the smaller surface clips the
        // rest.
        cairo_set_source_surface(cr, all, -x, -y);
        cairo_paint(cr);
        cairo_destroy(cr);
        const bool ok = cairo_surface_write_to_png(cut, path.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(cut);
        cairo_surface_destroy(all);
        fs::remove(whole);
        return ok;
    }

    int scaleIndex;
    std::unique_ptr<APlugin> fx;
    Singer singer;
    int parentWindow = 0;
};

// The numbered areas of the front side (100 % coordinates of each number's centre).
struct Marker {
    int number, x, y;
};
// Placed by hand, so they must be moved along with the controls when the layout changes.
constexpr Marker FRONT_MARKERS[] = {
    {1, 16, 45},    {2, 300, 15},   {3, 428, 17},   {4, 638, 20},   {5, 850, 56},    {6, 896, 20},
    {7, 1112, 58},  {8, 76, 98},    {9, 1110, 100}, {10, 66, 183},  {11, 88, 351},   {12, 60, 386},
    {13, 322, 392}, {14, 948, 386}, {15, 950, 485}, {16, 178, 697}, {17, 1110, 657},
};

// Draws the markers over a copy of the picture and leaves the source file as it was. The scale
// must be the one the source was drawn at.
bool writeMap(const fs::path& from, const fs::path& to, double scale) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(from.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return false;
    // Kept for the whole run, because the cairo font face goes on using the FreeType face, which
    // it doesn't own.
    static FT_Library library = nullptr;
    static cairo_font_face_t* bold = nullptr;
    if (!bold) {
        FT_Face face = nullptr;
        const std::string path = std::string(MANUAL_FONT_FOLDER) + "/DejaVuSans-Bold.ttf";
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, path.c_str(), 0, &face) != 0)
            return false;
        bold = cairo_ft_font_face_create_for_ft_face(face, 0);
    }
    cairo_t* cr = cairo_create(s);
    cairo_set_font_face(cr, bold);
    for (const Marker& m : FRONT_MARKERS) {
        const double cx = m.x * scale, cy = m.y * scale, r = 9 * scale;
        // Showing text leaves a current point behind, and without a new path the next arc would be
        // joined to it by a line.
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.98, 0.78, 0.18);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_set_line_width(cr, 1.2 * scale);
        cairo_stroke(cr);
        const std::string n = std::to_string(m.number);
        cairo_set_font_size(cr, 10.5 * scale);
        cairo_text_extents_t e;
        cairo_text_extents(cr, n.c_str(), &e);
        // Centres the ink of the number, not its advance. With cx = 100, bearing 1 and width 12
        // the text starts at 93 and its ink spans 94 to 106.
        cairo_move_to(cr, cx - e.x_bearing - e.width / 2, cy - e.y_bearing - e.height / 2);
        cairo_show_text(cr, n.c_str());
    }
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(s, to.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

const std::vector<int> CHORD = {48, 55, 60, 64, 67};

// Tag values of the scenes: options as (index + 0.5) / count, as the menus send them.
float option(int index, float scale) {
    // The half aims at the middle of a step, away from rounding at its edges: option(4, 199.99f)
    // times 199.99 is 4.5.
    return (float(index) + 0.5f) / scale;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: merivox_manual_pictures OUTPUT_FOLDER SCRATCH_FOLDER\n", stderr);
        return 2;
    }
    const fs::path out = argv[1];
    const std::string scratch = argv[2];
    fs::create_directories(out);
    VSTGUI::setTickClock([] { return clockMs; });
    bool ok = true;
    // Reports a failed step and remembers it for the exit code, but lets the run go on; the result
    // is passed back so that a caller can skip what depends on it.
    auto check = [&](bool step, const char* what) {
        if (!step) {
            std::fprintf(stderr, "merivox_manual_pictures: %s failed\n", what);
            ok = false;
        }
        return step;
    };

    // The whole editor at 100 % and 200 %: the back side it opens on, then the front in use.
    for (int scaleIndex : {0, 3}) {
        // One Studio lives at a time, since they share the scratch folder and each constructor
        // empties it.
        Studio studio(scaleIndex, scratch);
        const std::string size = scaleIndex == 0 ? "100" : "200";
        if (!check(studio.open(), "opening the editor")) break;
        studio.play(0.2, {});
        check(studio.write(out / ("editor-back-" + size + ".png")), "the back side");
        studio.editor()->hideBackside();
        check(studio.load("Classic Vocoder"), "loading a sound");
        studio.play(1.6, CHORD);
        check(studio.write(out / ("editor-front-" + size + ".png")), "the front side");
        if (scaleIndex == 3)
            check(writeMap(out / "editor-front-200.png", out / "editor-map.png", 2.0),
                  "the map of the front");
        studio.release(CHORD);
    }

    // Parts of the 200 % editor.
    const layout::TBox STRIP_TOP = {0, 0, 1132, 82};
    const layout::TBox STRIP_VOCODER = {0, 86, 1132, 94};
    const layout::TBox BANDS = {0, 178, 1132, 196};
    const layout::TBox PAGE = {4, 376, 880, 268};
    const layout::TBox FX_COLUMN = {880, 376, 252, 268};
    const layout::TBox KEYBOARD = {0, 642, 1132, 81};
    std::vector<std::pair<int, float>> groups;
    // Four groups of 32 tags, every one set explicitly so that nothing of the loaded sound's
    // grouping remains. For b = 8, tags 540 and 572 get 1 while 508 and 604 get 0.
    for (int b = 0; b < 32; ++b) {
        groups.push_back({500 + b, b < 8 ? 1.0f : 0.0f});
        groups.push_back({532 + b, b >= 8 && b < 16 ? 1.0f : 0.0f});
        groups.push_back({564 + b, b % 2 == 0 ? 1.0f : 0.0f});
        groups.push_back({596 + b, b >= 24 ? 1.0f : 0.0f});
    }
    const Scene scenes[] = {
        {"part-top.png", "Classic Vocoder", {}, 0, STRIP_TOP},
        {"part-bands.png", "Classic Vocoder", {}, 0, BANDS},
        {"part-keyboard.png", "Classic Vocoder", {}, 0, KEYBOARD},
        {"part-filters-effects.png", "Echo Chamber", {}, 5, FX_COLUMN},
        {"mode-vocoder.png", "Classic Vocoder", {}, 0, STRIP_VOCODER},
        {"mode-additive.png", "Additive Singer", {}, 0, STRIP_VOCODER},
        {"mode-vocoder-additive.png", "Vocoder Plus Sines", {}, 0, STRIP_VOCODER},
        {"mode-noise.png", "Whisper", {}, 0, STRIP_VOCODER},
        {"mode-tuned-noise.png", "Tuned Wind", {}, 0, STRIP_VOCODER},
        {"mode-tuned-comb.png", "Comb Chords", {}, 0, STRIP_VOCODER},
        {"mode-input-carrier.png", "Deep Formants", {}, 0, STRIP_VOCODER},
        {"page-wave-3d.png", "Classic Vocoder", {}, 0, PAGE},
        {"page-xy.png", "XY Circle Morph", {}, 1, PAGE},
        {"page-carrier.png", "Classic Vocoder", {}, 2, PAGE},
        {"page-modulators.png",
         "Louder Brighter",
         {{321, option(38, 99.99f)}, {331, option(4, 199.99f)}, {114, 0.7f}},
         3,
         PAGE},
        {"page-groups.png", "Classic Vocoder", groups, 4, PAGE},
        {"page-effects.png", "Echo Chamber", {}, 5, PAGE},
        {"vocoder-locked.png", "Classic Vocoder", {{263, 1.0f}}, 0, STRIP_VOCODER},
    };
    if (ok) {
        Studio studio(3, scratch);
        if (check(studio.open(), "opening the editor")) {
            studio.editor()->hideBackside();
            for (const Scene& s : scenes) {
                // A sound that can't be loaded costs only its own picture.
                if (!check(studio.load(s.sound), s.file)) continue;
                studio.play(0.1, {});
                for (const auto& [tag, value] : s.values)
                    studio.fx->setParameterAutomated(tag, value);
                // showMidScreen takes no argument, so the page must be set before it.
                studio.editor()->midPage = s.page;
                studio.editor()->showMidScreen();
                studio.editor()->showVocScreen();
                studio.play(1.2, CHORD);
                check(studio.write(out / s.file, &s.part), s.file);
                studio.release(CHORD);
                // Lets the released chord fade before the next scene loads its sound.
                studio.play(0.3, {});
            }
        }
    }
    // Both Studios are out of scope by now, so no editor of theirs still needs the clock.
    VSTGUI::setTickClock({});
    return ok ? 0 : 1;
}
