// Opening the editor through the Cocoa view, ticking it while rendering, and writing it as a PNG.
#include "snapshot.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "appkit/classes.h"
#include "appkit/runloop.h"
#include "appkit/view.h"
#include "au/AUCocoaUIView.h"
#include "cf/cfpreferences.h"
#include "cf/cfstring.h"
#include "cf/cfurl.h"
#include "safe_output.h"

namespace {

constexpr char kPreferenceDomain[] = "com.KVLD.Merivox";
// Same order as kScales and as the indexes from snapshotScaleIndex: index 2 is 150 percent,
// "Big150" and 1.5. A new size has to be added to all three.
constexpr const char* kSizeSwitches[4] = {"Big100", "Big125", "Big150", "Big200"};
constexpr float kScales[4] = {1.0f, 1.25f, 1.5f, 2.0f};

// The run loop's clock: the seconds of audio rendered. Within the real-time span the render waits
// for the system clock to catch up with it.
class TAudioClock final : public appkit::Clock {
  public:
    double now() override { return std::max(audio, loop); }
    // Only the settling ticks of a snapshot taken early wait here: in the system clock's time.
    void waitUntil(double time) override {
        const double ahead = time - now();
        if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
        loop = std::max(loop, time);
    }

    void setAudio(double seconds, bool realTime) {
        using namespace std::chrono;
        if (realTime) {
            if (!pacing) {
                pacing = true;
                wallStart = steady_clock::now();
                audioStart = audio;
            }
            std::this_thread::sleep_until(
                wallStart + duration_cast<steady_clock::duration>(duration<double>(seconds - audioStart)));
        }
        audio = std::max(audio, seconds);
    }

  private:
    double audio = 0, loop = 0;
    bool pacing = false;
    std::chrono::steady_clock::time_point wallStart;
    double audioStart = 0;
};

// The editor works at most every 50 ms, its view ticks it every 20 ms and its clock moves in
// sixtieths of a second: two working ticks fall within twice that span.
constexpr double kWorkingTickSpan = 0.050 + 0.020 + 1.0 / 60.0;
// Comes to 2 * 0.0867 + 0.02, about 0.193 s; the last term is a margin over the two working ticks.
constexpr double kSettleSeconds = 2 * kWorkingTickSpan + 0.02;

TAudioClock gAudioClock;
appkit::Clock* gPreviousClock = nullptr;
bool gClockInstalled = false;

// Where the user's preferences live (the store's own rule).
std::string userPreferenceFolder() {
    const auto nonEmpty = [](const char* v) { return v != nullptr && v[0] != 0; };
    // An explicit folder wins, then XDG_CONFIG_HOME if it is an absolute path, then .config under
    // HOME. Variables set to nothing count as unset. With none of them the result is empty and
    // create copies no preferences.
    if (const char* dir = std::getenv(kCFPreferencesFolderVariable); nonEmpty(dir)) return dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); nonEmpty(xdg) && xdg[0] == '/') return xdg;
    if (const char* home = std::getenv("HOME"); nonEmpty(home)) return std::string(home) + "/.config";
    return {};
}

// Returns a copy, so the text outlives the CFString. A null string, or one without a direct UTF-8
// pointer, gives "".
std::string utf8(CFStringRef s) {
    const char* text = s != nullptr ? CFStringGetCStringPtr(s, kCFStringEncodingUTF8) : nullptr;
    return text != nullptr ? text : "";
}

} // namespace

int snapshotScaleIndex(int percent) {
    switch (percent) {
    case 100:
        return 0;
    case 125:
        return 1;
    case 150:
        return 2;
    case 200:
        return 3;
    default:
        return -1;
    }
}

// --- Preferences ---------------------------------------------------------------------------------

TPrivatePreferences::~TPrivatePreferences() {
    if (folder.empty()) return;
    CFPreferencesDropCaches();
    if (hadPrevious)
        ::setenv(kCFPreferencesFolderVariable, previous.c_str(), 1);
    else
        ::unsetenv(kCFPreferencesFolderVariable);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    for (int slot : cleanupSlots)
        unregisterCleanup(slot);
}

bool TPrivatePreferences::create(int scaleIndex, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "merivox-prefs-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        error = "cannot make a preference folder for the snapshot";
        return false;
    }
    folder = pattern;
    const std::string file = std::string(kPreferenceDomain) + ".prefs";
    // Removed on SIGINT and SIGTERM as well: the file the store writes, then the folder.
    cleanupSlots[0] = registerCleanup(folder + "/" + file, false);
    cleanupSlots[1] = registerCleanup(folder, true);
    const std::string user = userPreferenceFolder();
    if (!user.empty() && fs::exists(fs::path(user) / file, ec)) {
        fs::copy_file(fs::path(user) / file, fs::path(folder) / file, ec);
        if (ec) {
            error = "cannot copy the preferences in " + user + ": " + ec.message();
            return false;
        }
    }
    if (const char* old = std::getenv(kCFPreferencesFolderVariable)) {
        previous = old;
        hadPrevious = true;
    }
    ::setenv(kCFPreferencesFolderVariable, folder.c_str(), 1);
    CFPreferencesDropCaches();
    CFStringRef domain = CFStringCreateWithCString(nullptr, kPreferenceDomain, kCFStringEncodingUTF8);
    for (int i = 0; i < 4; ++i) {
        CFStringRef key = CFStringCreateWithCString(nullptr, kSizeSwitches[i], kCFStringEncodingUTF8);
        CFStringRef value =
            CFStringCreateWithCString(nullptr, i == scaleIndex ? "Y" : "N", kCFStringEncodingUTF8);
        CFPreferencesSetAppValue(key, value, domain);
        CFRelease(value);
        CFRelease(key);
    }
    const bool stored = CFPreferencesAppSynchronize(domain);
    CFRelease(domain);
    if (!stored) error = "cannot write the snapshot's preferences";
    return stored;
}

// --- The view ------------------------------------------------------------------------------------

TEditorSnapshot::~TEditorSnapshot() {
    release();
}

void TEditorSnapshot::release() {
    if (view) {
        view->release();
        view = nullptr;
    }
    if (gClockInstalled) {
        appkit::setClock(gPreviousClock);
        gClockInstalled = false;
    }
}

bool TEditorSnapshot::open(THostUnit& unit, int scaleIndex, bool front, double at, std::string& error) {
    AudioUnitCocoaViewInfo info{};
    UInt32 size = sizeof info;
    const OSStatus s = unit.getProperty(kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &info, size);
    if (s != noErr) {
        error = "the unit offers no Cocoa view (status " + std::to_string(s) + ")";
        return false;
    }
    const std::string className = utf8(info.mCocoaAUViewClass[0]);
    if (info.mCocoaAUViewClass[0]) CFRelease(info.mCocoaAUViewClass[0]);
    if (info.mCocoaAUViewBundleLocation) CFRelease(info.mCocoaAUViewBundleLocation);

    const appkit::Class* factoryClass = appkit::classNamed(className);
    if (factoryClass == nullptr || !factoryClass->conformsTo(kAUCocoaUIBaseProtocol)) {
        error = "the plug-in has no view factory named '" + className + "'";
        return false;
    }
    auto* factory = static_cast<AUCocoaUIBase*>(factoryClass->create());
    if (factory == nullptr) {
        error = "the view factory '" + className + "' could not be made";
        return false;
    }
    // The view's timer is scheduled on the audio's clock from the start.
    if (!gClockInstalled) {
        gPreviousClock = appkit::setClock(&gAudioClock);
        gClockInstalled = true;
    }
    view = factory->uiViewForAudioUnit(unit.handle(), appkit::Size{});
    factory->release();
    // An open editor shows itself in the view through a child view of its size.
    if (view == nullptr || view->subviews().empty() || view->frame().size.width < 1 ||
        view->frame().size.height < 1) {
        error = "the editor did not open";
        release();
        return false;
    }
    if (front) {
        // The user's click on an empty part of the back side, which shows the front.
        appkit::Event click;
        click.location =
            appkit::Point{std::floor(10 * kScales[scaleIndex]), std::floor(10 * kScales[scaleIndex])};
        click.type = appkit::EventType::mouseDown;
        view->sendEvent(click);
        click.type = appkit::EventType::mouseUp;
        view->sendEvent(click);
    }
    moment = at;
    taken = false;
    return true;
}

void TEditorSnapshot::advance(double seconds) {
    if (view == nullptr || taken) return;
    gAudioClock.setAudio(seconds, seconds > moment - REAL_TIME_SPAN);
    appkit::RunLoop::current().runFor(0);
}

bool TEditorSnapshot::capture(std::string& png, std::string& error) {
    if (view == nullptr) {
        error = "the editor is not open";
        return false;
    }
    taken = true;
    // A snapshot of the first moments still shows the editor after two working ticks.
    if (moment < kSettleSeconds) appkit::RunLoop::current().runFor(kSettleSeconds - moment);
    const appkit::Image image = view->snapshot();
    if (!image.encodePNG(png)) {
        error = "the editor could not be drawn";
        return false;
    }
    return true;
}
