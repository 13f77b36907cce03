// The plug-in as a host sees it: loaded from its shared object and driven through its C interface.
#include "au_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "cf/cfarray.h"
#include "cf/cfbundle.h"
#include "cf/cfdata.h"
#include "cf/cfdictionary.h"
#include "cf/cfnumber.h"
#include "cf/cfstring.h"
#include "cf/cfurl.h"

using testhost::InputSource;
using testhost::Output;
using testhost::Unit;

namespace {

// CFStringGetCStringPtr may return null, and a std::string built from null is undefined, so a
// marker text stands in. The result is a copy and outlives the CFString.
std::string utf8(CFStringRef s) {
    const char* p = CFStringGetCStringPtr(s, kCFStringEncodingUTF8);
    return p != nullptr ? p : "<null>";
}

// --- Entry points, formats and initialisation -------------------------------------------------------------

TEST(AUEntry, ExportsOnlyTheTwoEntryPoints) {
    EXPECT_NE(testhost::symbol<void*>("AUPLUGINFactory"), nullptr);
    EXPECT_NE(testhost::symbol<void*>("AUPLUGINEntry"), nullptr);
    // These two lookups must fail: a null result means the name is absent from the library's
    // exported symbols.
    EXPECT_EQ(testhost::symbol<void*>("createEffectInstance"), nullptr);
    EXPECT_EQ(testhost::symbol<void*>("AUPLUGINAudioMasterCallback"), nullptr);
}

// Each call packs a selector into what and its arguments into params, and passes the unit's
// storage as the second argument. Open must come first because it supplies that storage.
TEST(AUEntry, ComponentManagerEntryDrivesTheSameUnit) {
    auto entry = testhost::symbol<ComponentRoutine>("AUPLUGINEntry");
    // Storage starts null, so a non-null value after open can only have been written by the entry
    // point.
    ComponentInstanceRecord ci{nullptr};
    ComponentParameters open{};
    open.what = kComponentOpenSelect;
    open.params[0] = reinterpret_cast<std::intptr_t>(&ci);
    // No storage exists yet, so null is passed; params[0] carries the address of the record that
    // open fills in.
    ASSERT_EQ(entry(&open, nullptr), noErr);
    ASSERT_NE(ci.storage, nullptr);

    ComponentParameters version{};
    version.what = kComponentVersionSelect;
    EXPECT_EQ(entry(&version, ci.storage), 0x10000);

    ComponentParameters canDo{};
    canDo.what = kComponentCanDoSelect;
    canDo.params[0] = kMusicDeviceMIDIEventSelect;
    EXPECT_EQ(entry(&canDo, ci.storage), 1);
    // An unknown selector gets two different answers: 0 when asked about through can-do, and
    // badComponentSelector when it is actually called.
    canDo.params[0] = 0x7777;
    EXPECT_EQ(entry(&canDo, ci.storage), 0);

    ComponentParameters midi{};
    // A note-on for channel 0, note 60, velocity 100, in that order in params. It comes before
    // initialisation and must still be accepted.
    midi.what = kMusicDeviceMIDIEventSelect;
    midi.params[0] = 0x90;
    midi.params[1] = 60;
    midi.params[2] = 100;
    EXPECT_EQ(entry(&midi, ci.storage), noErr);

    ComponentParameters init{};
    init.what = kAudioUnitInitializeSelect;
    EXPECT_EQ(entry(&init, ci.storage), noErr);

    ComponentParameters unknown{};
    unknown.what = 0x7777;
    EXPECT_EQ(entry(&unknown, ci.storage), badComponentSelector);

    // Close has to be the last call, since ci.storage is not to be used after it.
    ComponentParameters close{};
    close.what = kComponentCloseSelect;
    EXPECT_EQ(entry(&close, ci.storage), noErr);
}

// The channel counts for input 0 and output 0, with the status that initialize must then return.
struct ChannelCase {
    UInt32 in, out;
    OSStatus expected;
};

class AUChannels : public ::testing::TestWithParam<ChannelCase> {};

// Each format is accepted when set by itself; the pair is judged only by initialize. For {2, 1}
// both setFormat calls return noErr and initialize returns kAudioUnitErr_FormatNotSupported.
TEST_P(AUChannels, InitializeAcceptsOnlyTheListedPairs) {
    const ChannelCase c = GetParam();
    Unit unit;
    ASSERT_EQ(unit.setFormat(kAudioUnitScope_Input, 0, c.in), noErr);
    ASSERT_EQ(unit.setFormat(kAudioUnitScope_Output, 0, c.out), noErr);
    EXPECT_EQ(unit.initialize(), c.expected);
    // A refused unit stays uninitialised: its formats remain writable.
    UInt32 size = 0;
    Boolean writable = false;
    ASSERT_EQ(unit.info(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, size, writable), noErr);
    // Writable must be the exact opposite of initialised: {2, 2} initialises, so its format is
    // locked, while {1, 1} is refused and stays editable.
    EXPECT_EQ(writable != 0, c.expected != noErr);
}

// A stereo output goes with a mono or a stereo input; a mono output is refused with both.
INSTANTIATE_TEST_SUITE_P(Pairs, AUChannels,
                         ::testing::Values(ChannelCase{2, 2, noErr}, ChannelCase{1, 2, noErr},
                                           ChannelCase{2, 1, kAudioUnitErr_FormatNotSupported},
                                           ChannelCase{1, 1, kAudioUnitErr_FormatNotSupported}));

TEST(AUFormats, OnlyFloatNonInterleavedMonoOrStereoIsAccepted) {
    Unit unit;
    AudioStreamBasicDescription f = auCanonicalFormat(48000, 2);
    EXPECT_EQ(unit.set(kAudioUnitProperty_StreamFormat, f, kAudioUnitScope_Output, 0), noErr);
    f.mChannelsPerFrame = 3;
    EXPECT_EQ(unit.set(kAudioUnitProperty_StreamFormat, f, kAudioUnitScope_Output, 0),
              kAudioUnitErr_FormatNotSupported);
    // Starting again from a good format leaves the cleared flag as the one possible cause of the
    // refusal, not the three channels tried before.
    f = auCanonicalFormat(48000, 2);
    f.mFormatFlags &= ~kAudioFormatFlagIsNonInterleaved;
    EXPECT_EQ(unit.set(kAudioUnitProperty_StreamFormat, f, kAudioUnitScope_Input, 0),
              kAudioUnitErr_FormatNotSupported);
    f = auCanonicalFormat(NAN, 2);
    EXPECT_EQ(unit.set(kAudioUnitProperty_StreamFormat, f, kAudioUnitScope_Input, 0),
              kAudioUnitErr_FormatNotSupported);
    // The sample rate follows the last accepted format.
    Float64 rate = 0;
    ASSERT_EQ(unit.get(kAudioUnitProperty_SampleRate, rate), noErr);
    // 48000 comes from the first set. The three refused formats, one of them with a NaN rate, must
    // not have disturbed it.
    EXPECT_EQ(rate, 48000);

    AUChannelInfo pairs[3] = {};
    ASSERT_EQ(
        unit.get(kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0, pairs, sizeof pairs),
        noErr);
    EXPECT_EQ(pairs[0].inChannels, 1);
    EXPECT_EQ(pairs[1].inChannels, 0);
    EXPECT_EQ(pairs[2].inChannels, 2);

    ASSERT_EQ(unit.initialize(), noErr);
    // A mono input is a valid format, so the refusal here is due to the unit being initialised,
    // and the status says so.
    EXPECT_EQ(unit.setFormat(kAudioUnitScope_Input, 0, 1), kAudioUnitErr_PropertyNotWritable);
}

// --- Properties -----------------------------------------------------------------------------------------

struct InfoCase {
    // One expected answer to a global-scope info query: the property, its size in bytes and
    // whether it can be set.
    AudioUnitPropertyID id;
    UInt32 size;
    bool writable;
};

TEST(AUProperties, GlobalInfoTable) {
    Unit unit;
    const InfoCase table[] = {{2, 8, true},         {21, 4, true},    {29, 4, false},     {31, 16, false},
                              {33, 24, false},      {1000, 4, false}, {0x10000, 8, true}, {0x10002, 8, true},
                              {0x10001, 16, false}, {0, 8, true},     {14, 4, true},      {24, 8, false}};
    // The id is streamed into each check because a failure inside the loop would otherwise not
    // tell which row it belongs to.
    for (const InfoCase& c : table) {
        UInt32 size = 0;
        Boolean writable = false;
        ASSERT_EQ(unit.info(c.id, kAudioUnitScope_Global, 0, size, writable), noErr) << c.id;
        EXPECT_EQ(size, c.size) << c.id;
        EXPECT_EQ(writable != 0, c.writable) << c.id;
    }
    UInt32 size = 0;
    Boolean writable = false;
    // The same property has a 16-byte answer in the table above; asked for in the input scope it
    // does not exist.
    EXPECT_EQ(unit.info(0x10001, kAudioUnitScope_Input, 0, size, writable), kAudioUnitErr_InvalidProperty);
    EXPECT_EQ(unit.info(0x7777, kAudioUnitScope_Global, 0, size, writable), kAudioUnitErr_InvalidProperty);
    // The unit has three input elements, 0 to 2, so 3 is the first one out of range. The property
    // itself is valid there, hence an element error and not a property error.
    EXPECT_EQ(unit.info(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 3, size, writable),
              kAudioUnitErr_InvalidElement);
}

TEST(AUProperties, FixedAnswers) {
    Unit unit;
    // Starting from 7 shows that the zero read back was written by the unit and not left over from
    // the variable.
    UInt32 value = 7;
    EXPECT_EQ(unit.get(kAudioUnitProperty_InPlaceProcessing, value), noErr);
    EXPECT_EQ(value, 0u);
    value = 7;
    EXPECT_EQ(unit.get(kMusicDeviceProperty_InstrumentCount, value), noErr);
    EXPECT_EQ(value, 0u);
    UInt32 count = 0;
    ASSERT_EQ(unit.get(kAudioUnitProperty_ElementCount, count, kAudioUnitScope_Input), noErr);
    EXPECT_EQ(count, 3u);
    // The element count is fixed: even a smaller number is refused as not writable.
    EXPECT_EQ(unit.set(kAudioUnitProperty_ElementCount, UInt32(2), kAudioUnitScope_Input),
              kAudioUnitErr_PropertyNotWritable);

    // Two doubles take up exactly the 16 bytes that the info query reports for this property.
    double editor[2] = {};
    ASSERT_EQ(unit.get(0x10001, editor), noErr);
    EXPECT_EQ(editor[0], 1132);
    EXPECT_EQ(editor[1], 723);

    AudioUnitCocoaViewInfo view{};
    ASSERT_EQ(unit.get(kAudioUnitProperty_CocoaUI, view), noErr);
    EXPECT_EQ(utf8(view.mCocoaAUViewClass[0]), "Merivox_KVLD_CocoaViewFactory");
    CFStringRef folder = CFURLCopyFileSystemPath(view.mCocoaAUViewBundleLocation, kCFURLPOSIXPathStyle);
    // The bundle location must be the directory that holds the shared object: for /a/b/x.so the
    // expected text is /a/b.
    std::string so = MERIVOX_AU_PATH;
    EXPECT_EQ(utf8(folder), so.substr(0, so.find_last_of('/')));
    // The path comes from a Copy function and the view info hands over its URL and class name, so
    // the caller releases all three.
    CFRelease(folder);
    CFRelease(view.mCocoaAUViewBundleLocation);
    CFRelease(view.mCocoaAUViewClass[0]);
}

TEST(AUProperties, FastDispatchIsOfferedOnlyForMidi) {
    Unit unit;
    AudioComponentMethod f = nullptr;
    // The element argument carries the selector whose direct function pointer is wanted.
    ASSERT_EQ(unit.get(kAudioUnitProperty_FastDispatch, kAudioUnitScope_Global, kMusicDeviceMIDIEventSelect,
                       &f, sizeof f),
              noErr);
    ASSERT_NE(f, nullptr);
    auto midi = reinterpret_cast<MusicDeviceMIDIEventProc>(f);
    // A direct call bypasses the dispatcher, so the function has to check its own first argument.
    // Null gives paramErr; the unit's handle works.
    EXPECT_EQ(midi(nullptr, 0x90, 60, 100, 0), paramErr);
    EXPECT_EQ(midi(reinterpret_cast<void*>(unit.handle()), 0x90, 60, 100, 0), noErr);
    // Render and set-parameter are ordinary methods of the unit, yet no fast pointer is offered
    // for them, nor for selector 0.
    for (AudioUnitElement e : {UInt32(kAudioUnitRenderSelect), UInt32(kAudioUnitSetParameterSelect), 0u})
        EXPECT_EQ(unit.get(kAudioUnitProperty_FastDispatch, kAudioUnitScope_Global, e, &f, sizeof f),
                  kAudioUnitErr_InvalidElement);
}

TEST(AUProperties, BypassSizesAndSampleRateChecks) {
    Unit unit;
    const UInt16 shortValue = 1;
    // The value is two bytes where four are expected. Here a wrong size is an error, unlike the
    // sample rate below, where it is passed over with noErr.
    EXPECT_EQ(unit.set(kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &shortValue, 2),
              kAudioUnitErr_InvalidPropertyValue);
    // Bypass is kept as a switch: any non-zero input such as 5 reads back as 1.
    EXPECT_EQ(unit.set(kAudioUnitProperty_BypassEffect, UInt32(5)), noErr);
    UInt32 on = 0;
    ASSERT_EQ(unit.get(kAudioUnitProperty_BypassEffect, on), noErr);
    EXPECT_EQ(on, 1u);

    // A sample rate of the wrong size is ignored; one that is not a rate is refused.
    EXPECT_EQ(unit.set(kAudioUnitProperty_SampleRate, float(48000)), noErr);
    EXPECT_EQ(unit.set(kAudioUnitProperty_SampleRate, Float64(NAN)), kAudioUnitErr_InvalidPropertyValue);
    Float64 rate = 0;
    ASSERT_EQ(unit.get(kAudioUnitProperty_SampleRate, rate), noErr);
    // 44100 is the rate the unit began with: neither the four-byte float nor the NaN may replace
    // it.
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(unit.set(kAudioUnitProperty_SampleRate, Float64(96000)), noErr);
    ASSERT_EQ(unit.get(kAudioUnitProperty_SampleRate, rate), noErr);
    EXPECT_EQ(rate, 96000);
}

// --- Parameters -----------------------------------------------------------------------------------------

TEST(AUParameters, ListAndInfo) {
    Unit unit;
    UInt32 size = 0;
    Boolean writable = false;
    ASSERT_EQ(unit.info(kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, size, writable), noErr);
    // One four-byte id for each of the 2048 parameters, 8192 bytes in all. The vector below is
    // sized to match, so the check must hold before the list is fetched.
    ASSERT_EQ(size, 2048u * 4);
    std::vector<AudioUnitParameterID> ids(2048);
    ASSERT_EQ(unit.get(kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, ids.data(), size), noErr);
    EXPECT_EQ(ids[2047], 2047u);

    // The parameter id travels in the element argument. EXPECT is used because ASSERT needs a
    // function returning void, and this lambda returns the info.
    const auto info = [&](AudioUnitParameterID id) {
        AudioUnitParameterInfo i{};
        EXPECT_EQ(unit.get(kAudioUnitProperty_ParameterInfo, i, kAudioUnitScope_Global, id), noErr);
        return i;
    };
    const UInt32 readWrite = kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable;
    AudioUnitParameterInfo dry = info(1);
    EXPECT_STREQ(dry.name, "Dry Volume");
    EXPECT_EQ(utf8(dry.cfNameString), "Dry Volume");
    // The whole flag word is compared, so an extra flag fails too. CFNameRelease is not among
    // them, which is why this name is not released here.
    EXPECT_EQ(dry.flags, readWrite | kAudioUnitParameterFlag_IsGlobalMeta |
                             kAudioUnitParameterFlag_HasCFNameString |
                             kAudioUnitParameterFlag_ValuesHaveStrings);
    EXPECT_EQ(dry.minValue, 0);
    EXPECT_EQ(dry.maxValue, 1);
    EXPECT_EQ(dry.defaultValue, 0.5f);
    EXPECT_EQ(dry.unit, kAudioUnitParameterUnit_Generic);

    // "~~~" (no meaning) is offered with an empty name.
    EXPECT_STREQ(info(0).name, "");
    EXPECT_EQ(utf8(info(0).cfNameString), "");

    AudioUnitParameterInfo generic = info(2048);
    EXPECT_EQ(utf8(generic.cfNameString), "Generic");
    EXPECT_TRUE(generic.flags & kAudioUnitParameterFlag_CFNameRelease);
    // The CFNameRelease flag passes ownership of this name to the caller.
    CFRelease(generic.cfNameString);

    AudioUnitParameterInfo other{};
    EXPECT_EQ(unit.get(kAudioUnitProperty_ParameterInfo, other, kAudioUnitScope_Input, 1),
              kAudioUnitErr_InvalidParameter);

    ASSERT_EQ(unit.initialize(), noErr);
    // The IsGlobalMeta flag depends on the unit's state: present before initialize, gone
    // afterwards. The other checks on this parameter have to run before that call.
    EXPECT_EQ(info(1).flags & kAudioUnitParameterFlag_IsGlobalMeta, 0u);
    CFArrayRef strings = nullptr;
    EXPECT_EQ(unit.get(kAudioUnitProperty_ParameterValueStrings, strings, kAudioUnitScope_Global, 1),
              kAudioUnitErr_InvalidProperty);
}

TEST(AUParameters, SetAndScheduleRefuseIdsOutsideTheStore) {
    Unit unit;
    ASSERT_EQ(unit.initialize(), noErr);
    // -1 lies outside the parameter range, so reading 0 back proves that getParameter wrote the
    // variable.
    float value = -1;
    EXPECT_EQ(unit.setParameter(2, 0.0f), noErr);
    ASSERT_EQ(unit.getParameter(2, value), noErr);
    EXPECT_EQ(value, 0.0f);
    // The display text serves as a probe of the engine's value: it differs between 0 and 1, so a
    // change in the engine shows up as a change of text.
    const std::string silent = unit.text(2);

    EXPECT_EQ(unit.setParameter(2048, 0.5f), kAudioUnitErr_InvalidParameter);
    // As a signed number this id would be -1, which a check against the upper limit alone would
    // let through.
    EXPECT_EQ(unit.setParameter(0xFFFFFFFF, 0.5f), kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(unit.getParameter(2048, value), kAudioUnitErr_InvalidParameter);

    AudioUnitParameterEvent good{};
    good.parameter = 2;
    good.eventType = kParameterEvent_Immediate;
    good.eventValues.immediate.value = 1.0f;
    AudioUnitParameterEvent bad = good;
    bad.parameter = 2048;
    // A list with a bad id changes nothing.
    EXPECT_EQ(unit.schedule({good, bad}), kAudioUnitErr_InvalidParameter);
    // The good event stands first in the list, so an unchanged text means that the ids are all
    // checked before any event is applied.
    EXPECT_EQ(unit.text(2), silent);
    EXPECT_EQ(unit.schedule({good}), noErr);
    EXPECT_NE(unit.text(2), silent);
    // Ramped events do not reach the engine.
    AudioUnitParameterEvent ramp{};
    ramp.parameter = 2;
    ramp.eventType = kParameterEvent_Ramped;
    // The ramp starts and ends at 0 while the parameter is at 1. Had it reached the engine, the
    // text would have turned into the silent one.
    ramp.eventValues.ramp = {0, 64, 0.0f, 0.0f};
    const std::string loud = unit.text(2);
    EXPECT_EQ(unit.schedule({ramp}), noErr);
    EXPECT_EQ(unit.text(2), loud);
}

TEST(AUParameters, StringFromValueFormatsWithoutTouchingTheEngine) {
    Unit unit;
    ASSERT_EQ(unit.initialize(), noErr);
    const std::string current = unit.text(2);
    // A pointer to a value asks for the text of that value; without it the text of the live value
    // is returned.
    const float zero = 0.0f;
    const std::string atZero = unit.text(2, &zero);
    EXPECT_NE(atZero, current);
    EXPECT_EQ(atZero.back(), ' ') << "display, a blank and the single-blank label";
    EXPECT_EQ(unit.text(2), current) << "the live value is left alone";
    ASSERT_EQ(unit.setParameter(2, 0.0f), noErr);
    EXPECT_EQ(unit.text(2), atZero) << "the given value is shown as if it were set";

    // Neither value is a valid setting: one is not a number, the other lies above 1. Some text
    // must still come back for both.
    const float weird[] = {NAN, 7.0f};
    for (float w : weird)
        EXPECT_NE(unit.text(2, &w), "<none>");
    OSStatus status = noErr;
    unit.text(2048, &zero, &status);
    EXPECT_EQ(status, kAudioUnitErr_InvalidParameter);
}

// --- Rendering and MIDI
// --------------------------------------------------------------------------------------

struct RenderFixture : ::testing::Test {
    // Sample i of channel c is (c + 1) * 0.001 * (i % 500): frame 3 holds about 0.003 on the first
    // channel and 0.006 on the second, and frame 500 starts again at 0. Differing channels reveal
    // a swap or a doubled side, and the slope reveals a shifted copy. With two channels the peak
    // is 0.998.
    static InputSource ramp(size_t channels, size_t frames) {
        InputSource s;
        for (size_t c = 0; c < channels; ++c) {
            s.channels.emplace_back(frames);
            for (size_t i = 0; i < frames; ++i)
                s.channels[c][i] = float(c + 1) * 0.001f * float(i % 500);
        }
        return s;
    }
    // The framework builds a new fixture for each test, so each one starts with its own
    // uninitialised unit. The input sources are locals of the test bodies and are gone before this
    // member is destroyed.
    Unit unit;
};

TEST_F(RenderFixture, BeforeInitializeOutputsStayAsGiven) {
    Output out(256);
    EXPECT_EQ(unit.render(256, out.list.list()), noErr);
    // The first left frame and the last right frame still hold 0.25, so the early render neither
    // wrote nor cleared them, although it returned noErr.
    EXPECT_EQ(out.left[0], 0.25f);
    EXPECT_EQ(out.right[255], 0.25f);
}

TEST_F(RenderFixture, BypassCopiesTheMainInput) {
    InputSource stereo = ramp(2, 512);
    ASSERT_EQ(unit.setInput(0, &stereo), noErr);
    ASSERT_EQ(unit.initialize(), noErr);
    ASSERT_EQ(unit.set(kAudioUnitProperty_BypassEffect, UInt32(1)), noErr);
    Output out(512);
    // The silence flag is set on entry, so finding it clear afterwards proves that the unit
    // removed it.
    AudioUnitRenderActionFlags flags = kAudioUnitRenderAction_OutputIsSilence;
    ASSERT_EQ(unit.render(512, out.list.list(), 0, &flags), noErr);
    EXPECT_EQ(flags & kAudioUnitRenderAction_OutputIsSilence, 0u);
    // Equality is exact: bypass must pass samples through with no gain, mixing or rounding.
    EXPECT_EQ(out.left, stereo.channels[0]);
    EXPECT_EQ(out.right, stereo.channels[1]);
}

TEST_F(RenderFixture, MonoAndFailingMainInputsWhileBypassed) {
    // The mono format has to be set before initialize, after which formats can no longer be
    // changed.
    ASSERT_EQ(unit.setFormat(kAudioUnitScope_Input, 0, 1), noErr);
    InputSource mono = ramp(1, 512);
    ASSERT_EQ(unit.setInput(0, &mono), noErr);
    ASSERT_EQ(unit.initialize(), noErr);
    ASSERT_EQ(unit.set(kAudioUnitProperty_BypassEffect, UInt32(1)), noErr);
    Output out(512);
    ASSERT_EQ(unit.render(512, out.list.list()), noErr);
    EXPECT_EQ(out.right, mono.channels[0]) << "a mono input feeds both sides";

    // From here the source reports an error when pulled. Render still returns noErr, and its
    // output must be zeros, not the ramp left from the render before.
    mono.status = -1;
    Output failed(512);
    ASSERT_EQ(unit.render(512, failed.list.list()), noErr);
    EXPECT_EQ(failed.left, std::vector<float>(512, 0.0f)) << "a failed pull is silence";

    // A source without channels differs from a failing one, yet has to lead to the same silence.
    InputSource none;
    ASSERT_EQ(unit.setInput(0, &none), noErr);
    Output empty(512);
    ASSERT_EQ(unit.render(512, empty.list.list()), noErr);
    EXPECT_EQ(empty.left, std::vector<float>(512, 0.0f)) << "no buffers is silence";
}

TEST_F(RenderFixture, OversizedSliceIsRenderedInPiecesAfterTheMessage) {
    const UInt32 frames = 9000; // beyond the maximum slice and the 8192-frame silent buffer
    InputSource stereo = ramp(2, frames);
    ASSERT_EQ(unit.setInput(0, &stereo), noErr);
    ASSERT_EQ(unit.initialize(), noErr);
    ASSERT_EQ(unit.set(kAudioUnitProperty_BypassEffect, UInt32(1)), noErr);
    Output out(frames);
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(unit.render(frames, out.list.list()), noErr);
    // The complete captured text is compared, so the message must appear once for the whole render
    // and not once for each piece.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Render - *** SLICE TOO LARGE ***\n");
    // All 9000 frames must match, which covers the seams: a piece written or read at the wrong
    // offset would break the ramp.
    EXPECT_EQ(out.left, stereo.channels[0]);
    EXPECT_GT(stereo.pulls, 1u);
}

TEST_F(RenderFixture, MissingAndShortBuffersNeverOverrun) {
    ASSERT_EQ(unit.initialize(), noErr);
    // Null buffers take the unit's own; a short buffer is not written.
    std::vector<float> tiny(16, 0.5f);
    AudioBufferListN<2> list;
    // No memory is supplied for the left side. Render must put a pointer into the list, which the
    // check after the call looks for.
    list.mBuffers[0] = {1, 0, nullptr};
    // 16 floats are 64 bytes, while 512 frames need 2048. Writing even part of them is not
    // allowed: the 0.5 fill must remain.
    list.mBuffers[1] = {1, UInt32(tiny.size() * sizeof(float)), tiny.data()};
    EXPECT_EQ(unit.render(512, list.list()), noErr);
    EXPECT_NE(list.mBuffers[0].mData, nullptr);
    EXPECT_EQ(tiny, std::vector<float>(16, 0.5f));
    // Zero frames is a valid request and not an error.
    Output zero(1);
    EXPECT_EQ(unit.render(0, zero.list.list()), noErr);
    AudioBufferListN<2> wrongBus;
    // This call goes through the method pointer with null flags, a null time stamp, bus 0 and one
    // frame, and must be answered with paramErr.
    EXPECT_EQ(unit.method<AudioUnitRenderProc>(kAudioUnitRenderSelect)(unit.handle(), nullptr, nullptr, 0, 1,
                                                                       wrongBus.list()),
              paramErr);
}

TEST_F(RenderFixture, MidiFromAnotherThreadWhileRenderingNeverBlocks) {
    ASSERT_EQ(unit.initialize(), noErr);
    std::atomic<bool> done{false};
    // The sender counts refusals instead of asserting; the counter is atomic and is judged on the
    // main thread after the join.
    std::atomic<int> refused{0};
    std::thread sender([&] {
        // The status cycles through the 16 channels and the note through 0 to 127: i = 200 gives
        // channel 8, note 72. The last argument climbs to 19999, far beyond a 128-frame slice.
        for (int i = 0; i < 20000; ++i)
            if (unit.midi(0x90 | (i & 15), i & 127, 100, UInt32(i)) != noErr) ++refused;
        done = true;
    });
    Output out(128);
    while (!done)
        ASSERT_EQ(unit.render(128, out.list.list()), noErr);
    // The join must come before refused is judged and before the locals that the thread refers to
    // go out of scope.
    sender.join();
    EXPECT_EQ(refused, 0);
    // An empty system-exclusive message, with no data and length 0, is accepted.
    EXPECT_EQ(unit.method<MusicDeviceSysExProc>(kMusicDeviceSysExSelect)(unit.handle(), nullptr, 0), noErr);
}

// --- Listeners, presets and state
// ----------------------------------------------------------------------------

TEST(AUListeners, PropertyListenersHearPresetsAndSliceChanges) {
    Unit unit;
    // The listener is a plain C function pointer, so its lambda cannot capture; it reaches this
    // record through the refCon pointer.
    struct Heard {
        std::vector<AudioUnitPropertyID> ids;
        AudioUnit unit = nullptr;
    } heard;
    const AudioUnitPropertyListenerProc proc = [](void* refCon, AudioUnit u, AudioUnitPropertyID id,
                                                  AudioUnitScope, AudioUnitElement) {
        auto* h = static_cast<Heard*>(refCon);
        h->ids.push_back(id);
        h->unit = u;
    };
    auto add = unit.method<AudioUnitAddPropertyListenerProc>(kAudioUnitAddPropertyListenerSelect);
    ASSERT_EQ(add(unit.handle(), kAudioUnitProperty_MaximumFramesPerSlice, proc, &heard), noErr);
    ASSERT_EQ(unit.set(kAudioUnitProperty_MaximumFramesPerSlice, UInt32(4096)), noErr);
    // There is no waiting between the set and this check, so the listener has to be called before
    // set returns, and exactly once.
    ASSERT_EQ(heard.ids.size(), 1u);
    EXPECT_EQ(heard.unit, unit.handle());
    auto remove = unit.method<AudioUnitRemovePropertyListenerWithUserDataProc>(
        kAudioUnitRemovePropertyListenerWithUserDataSelect);
    // Removal names the same function and the same user data as the registration. It also ends the
    // unit's use of heard, which is destroyed before unit.
    ASSERT_EQ(remove(unit.handle(), kAudioUnitProperty_MaximumFramesPerSlice, proc, &heard), noErr);
    ASSERT_EQ(unit.set(kAudioUnitProperty_MaximumFramesPerSlice, UInt32(512)), noErr);
    // The second change must go unheard: the count stays at 1.
    EXPECT_EQ(heard.ids.size(), 1u);
}

TEST(AUPresets, OneFactoryPreset) {
    Unit unit;
    CFArrayRef presets = nullptr;
    ASSERT_EQ(unit.get(kAudioUnitProperty_FactoryPresets, presets), noErr);
    ASSERT_EQ(CFArrayGetCount(presets), 1);
    // The elements are AUPreset structures, not CF objects, hence the plain cast. They are read
    // before the array is released.
    const auto* preset = static_cast<const AUPreset*>(CFArrayGetValueAtIndex(presets, 0));
    EXPECT_EQ(preset->presetNumber, 0);
    EXPECT_EQ(utf8(preset->presetName), "Default");
    CFRelease(presets);

    // The number alone selects the preset, so a null name is accepted. Number 3 does not exist and
    // leaves preset 0 current.
    EXPECT_EQ(unit.set(kAudioUnitProperty_PresentPreset, AUPreset{0, nullptr}), noErr);
    EXPECT_EQ(unit.set(kAudioUnitProperty_PresentPreset, AUPreset{3, nullptr}),
              kAudioUnitErr_InvalidPropertyValue);
    AUPreset current{};
    ASSERT_EQ(unit.get(kAudioUnitProperty_PresentPreset, current), noErr);
    EXPECT_EQ(current.presetNumber, 0);
    // The name in the preset handed out belongs to the caller.
    CFRelease(current.presetName);
}

class AUState : public ::testing::Test {
  protected:
    // The returned pointer is borrowed from the dictionary and stays valid only while state is
    // alive. A key with no data under it gives null, which the tests use to show that an entry is
    // absent.
    static const UInt8* bytes(CFDictionaryRef state, const char* key, CFIndex* length) {
        CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
        CFDataRef data = cf::as<cf::Data>(static_cast<CFTypeRef>(CFDictionaryGetValue(state, k)));
        CFRelease(k);
        *length = CFDataGetLength(data);
        return data != nullptr ? CFDataGetBytePtr(data) : nullptr;
    }
    // The original stays untouched: the entry is replaced, or added, in a copy that the caller
    // must release. The dictionary retains what is put into it, so the local key and data are
    // released here.
    static CFMutableDictionaryRef withData(CFDictionaryRef state, const char* key,
                                           const std::vector<UInt8>& b) {
        CFMutableDictionaryRef copy = CFDictionaryCreateMutableCopy(nullptr, 0, state);
        CFDataRef data = CFDataCreate(nullptr, b.data(), CFIndex(b.size()));
        CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
        CFDictionarySetValue(copy, k, data);
        CFRelease(k);
        CFRelease(data);
        return copy;
    }
};

TEST_F(AUState, CompleteDataLayoutAndRoundTrip) {
    Unit unit;
    ASSERT_EQ(unit.initialize(), noErr);
    ASSERT_EQ(unit.setParameter(2, 0.5f), noErr);
    const std::string half = unit.text(2);
    CFDictionaryRef state = unit.saveState();
    ASSERT_NE(state, nullptr);
    CFIndex length = 0;
    const UInt8* data = bytes(state, "mCompleteData", &length);
    // 8220 is the 28-byte name plus 2048 values of four bytes: 28 + 8192.
    ASSERT_EQ(length, 8220);
    // This call overwrites length, so the size had to be checked before it.
    EXPECT_EQ(bytes(state, "mChunkData", &length), nullptr);
    // Byte 27 is the last of the name field and must be its terminator.
    EXPECT_EQ(data[27], 0);
    const UInt8 expected[4] = {0x3F, 0x00, 0x00, 0x00};
    // Parameter 2 sits at offset 28 + 4 * 2 = 36, and 0.5 as a 32-bit IEEE float is 0x3F000000.
    EXPECT_EQ(std::memcmp(data + 28 + 4 * 2, expected, 4), 0) << "0.5, big-endian";
    SInt32 preset = -1;
    CFNumberGetValue(
        cf::as<cf::Number>(static_cast<CFTypeRef>(CFDictionaryGetValue(state, CFSTR("mCurPreset")))),
        kCFNumberSInt32Type, &preset);
    EXPECT_EQ(preset, 0);

    // Moving the parameter away from the saved 0.5 makes the restore visible. It is then checked
    // twice, in the engine's text and in the value returned to the host.
    ASSERT_EQ(unit.setParameter(2, 1.0f), noErr);
    ASSERT_EQ(unit.restoreState(state), noErr);
    EXPECT_EQ(unit.text(2), half);
    float host = 0;
    ASSERT_EQ(unit.getParameter(2, host), noErr);
    EXPECT_EQ(host, 0.5f);
    CFRelease(state);
}

// Switches snap in the engine: the unit reads back the snapped value, before a save and after
// restoring it, and values outside 0..1 read back clamped.
TEST_F(AUState, SwitchesAndOutOfRangeValuesReadBackAsTheEngineStoresThem) {
    Unit unit;
    ASSERT_EQ(unit.initialize(), noErr);
    struct Case {
        AudioUnitParameterID id;
        float set, stored;
    };
    // Switches turn on from exactly one half: 0.4575 gives 0, while 0.5 and 0.5425 give 1.
    // Parameters 2 and 3 cover clamping: 1.1 becomes 1 and -0.052 becomes 0.
    const Case cases[] = {{59, 0.5425f, 1.0f}, {287, 0.5425f, 1.0f}, {312, 0.4575f, 0.0f},
                          {312, 0.5f, 1.0f},   {2, 1.1f, 1.0f},      {3, -0.052f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(unit.setParameter(c.id, c.set), noErr);
        float before = -1;
        ASSERT_EQ(unit.getParameter(c.id, before), noErr);
        EXPECT_EQ(before, c.stored);
        CFDictionaryRef state = unit.saveState();
        ASSERT_NE(state, nullptr);
        // The opposite end of the range is set, 0 for a stored 1 and 1 for a stored 0, so a
        // restore that did nothing would be noticed.
        ASSERT_EQ(unit.setParameter(c.id, 1.0f - c.stored), noErr);
        ASSERT_EQ(unit.restoreState(state), noErr);
        CFRelease(state);
        float after = -1;
        ASSERT_EQ(unit.getParameter(c.id, after), noErr);
        EXPECT_EQ(after, before);
    }
}

TEST_F(AUState, NamesAreCutAndBadValuesTakeDefaults) {
    Unit unit;
    ASSERT_EQ(unit.initialize(), noErr);
    CFDictionaryRef state = unit.saveState();
    CFIndex length = 0;
    // Both calls return the same address, as state is not changed between them; the vector is a
    // copy that can be edited.
    std::vector<UInt8> complete(bytes(state, "mCompleteData", &length),
                                bytes(state, "mCompleteData", &length) + 8220);
    // Taken before any change, this is the text of the default value, which the NaN must lead back
    // to.
    const std::string fresh = unit.text(2);
    // 26 letters and two digits fill all 28 bytes and leave no room for a terminator.
    std::memcpy(complete.data(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01", 28);
    const UInt8 nan[4] = {0x7F, 0xC0, 0x00, 0x00};
    std::memcpy(complete.data() + 28 + 4 * 2, nan, 4);
    CFMutableDictionaryRef edited = withData(state, "mCompleteData", complete);
    // Zero shows a different text from the default, so the later match cannot come from the value
    // simply staying put.
    ASSERT_EQ(unit.setParameter(2, 0.0f), noErr);
    ASSERT_EQ(unit.restoreState(edited), noErr);
    EXPECT_EQ(unit.text(2), fresh) << "a value that is not a number restores as the default";

    CFDictionaryRef again = unit.saveState();
    const UInt8* name = bytes(again, "mCompleteData", &length);
    // The final character, the 1, has given way to the terminator, leaving 27 characters. Reading
    // it as a C string relies on that terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name)), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0");
    CFRelease(again);
    CFRelease(edited);
    CFRelease(state);
}

TEST_F(AUState, WrongSizeAndDamagedStatesChangeNothing) {
    Unit unit;
    ASSERT_EQ(unit.initialize(), noErr);
    ASSERT_EQ(unit.setParameter(2, 1.0f), noErr);
    CFDictionaryRef state = unit.saveState();
    // The saved state holds 1 and the unit now holds 0, so applying any part of it to parameter 2
    // would change the text.
    ASSERT_EQ(unit.setParameter(2, 0.0f), noErr);
    const std::string silent = unit.text(2);

    CFIndex length = 0;
    const UInt8* data = bytes(state, "mCompleteData", &length);
    // One byte short of the required 8220.
    CFMutableDictionaryRef shorter = withData(state, "mCompleteData", std::vector<UInt8>(data, data + 8219));
    ::testing::internal::CaptureStderr();
    // A wrong size is reported on stderr but not to the caller: the status is noErr and the
    // parameter keeps its value. The states below are refused with an error instead.
    EXPECT_EQ(unit.restoreState(shorter), noErr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Fatal error, preset Size wrong!\n");
    EXPECT_EQ(unit.text(2), silent);

    // Not this unit's state, or not a dictionary: refused before anything is applied.
    CFMutableDictionaryRef foreign = CFDictionaryCreateMutableCopy(nullptr, 0, state);
    const SInt32 other = 1234;
    CFNumberRef n = CFNumberCreate(nullptr, kCFNumberSInt32Type, &other);
    CFDictionarySetValue(foreign, CFSTR("subtype"), n);
    EXPECT_EQ(unit.restoreState(foreign), kAudioUnitErr_InvalidPropertyValue);
    // A CF number is a valid object but not a dictionary.
    EXPECT_EQ(unit.restoreState(n), kAudioUnitErr_InvalidPropertyValue);
    // Six bytes end inside the second word of the header, which is three four-byte words long:
    // scope, element and count.
    CFMutableDictionaryRef broken = withData(state, "data", {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(unit.restoreState(broken), kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(unit.text(2), silent);
    EXPECT_EQ(unit.restoreState(nullptr), kAudioUnitErr_InvalidPropertyValue);
    CFRelease(n);
    CFRelease(broken);
    CFRelease(foreign);
    CFRelease(shorter);
    CFRelease(state);
}

// A state whose values are all NaN or infinite, in the host-side data and in the program, restores the
// engine's defaults, and the unit's own parameter store then answers with those finite values.
TEST_F(AUState, AfterANonFiniteStateTheStoreHoldsTheEnginesValues) {
    // This unit is never restored, so its parameters give the default values to compare with.
    Unit fresh;
    ASSERT_EQ(fresh.initialize(), noErr);
    Unit unit;
    ASSERT_EQ(unit.initialize(), noErr);
    CFDictionaryRef state = unit.saveState();
    const UInt32 BAD[3] = {0x7FC00000u, 0x7F800000u, 0xFF800000u}; // NaN, +inf, -inf
    // Appends the word with its highest byte first: 0x7F800000 becomes 7F 80 00 00.
    auto put = [](std::vector<UInt8>& b, UInt32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(UInt8(v >> shift));
    };
    // The layout is scope, element, count, then one id and value pair for each parameter: 12 +
    // 2048 * 8 = 16396 bytes.
    std::vector<UInt8> data;
    put(data, kAudioUnitScope_Global);
    put(data, 0);
    put(data, 2048);
    for (UInt32 id = 0; id < 2048; ++id) {
        put(data, id);
        put(data, BAD[id % 3]);
    }
    CFIndex length = 0;
    const UInt8* saved = bytes(state, "mCompleteData", &length);
    std::vector<UInt8> complete(saved, saved + 28); // the name
    for (UInt32 id = 0; id < 2048; ++id)
        put(complete, BAD[(id + 1) % 3]);
    // The two copies are chained so that the final state carries both bad entries; each copy is
    // released separately at the end.
    CFMutableDictionaryRef withBadData = withData(state, "data", data);
    CFMutableDictionaryRef bad = withData(withBadData, "mCompleteData", complete);
    ASSERT_EQ(unit.setParameter(2, 0.0f), noErr);
    ASSERT_EQ(unit.restoreState(bad), noErr);
    for (UInt32 id = 0; id < 2048; ++id) {
        float stored = 0, expected = 0;
        ASSERT_EQ(unit.getParameter(id, stored), noErr);
        ASSERT_EQ(fresh.getParameter(id, expected), noErr);
        // Finiteness is tested first so that a NaN or an infinity is named as such, instead of
        // appearing as a mere mismatch.
        ASSERT_TRUE(std::isfinite(stored)) << id;
        ASSERT_EQ(stored, expected) << id;
    }
    CFRelease(bad);
    CFRelease(withBadData);
    CFRelease(state);
}

// A state saved on this thread while another renders and plays notes (which store the held notes in the
// program) is one set of whole values: every value is in range, the held-note tags are switches, and the
// value this thread set last is the one saved. Under ThreadSanitizer the crossing accesses show no race.
TEST_F(AUState, SavedWhileNotesPlayIsOneSetOfWholeValues) {
    // First of 128 consecutive tags, 900 to 1027, one for each note number.
    constexpr int TAG_STORED_NOTE = 900;
    Unit unit;
    ASSERT_EQ(unit.initialize(), noErr);
    std::atomic<bool> done{false};
    std::thread player([&unit, &done] {
        Output out(64);
        for (UInt32 k = 0; !done; ++k) {
            // Even k starts a note and the following odd k ends the same one: k = 4 and 5 play
            // note 62. The notes run from 60 to 71, so the held-note tags keep changing during the
            // saves.
            unit.midi(k & 1 ? 0x80 : 0x90, 60 + (k / 2) % 12, 100);
            unit.render(64, out.list.list());
        }
    });
    for (int k = 0; k < 100; ++k) {
        const float value = float(k) / 100.0f;
        ASSERT_EQ(unit.setParameter(2, value), noErr);
        CFDictionaryRef state = unit.saveState();
        CFIndex length = 0;
        const UInt8* data = bytes(state, "mCompleteData", &length);
        ASSERT_EQ(length, 8220);
        // Rebuilds the float from its big-endian bytes; memcpy reinterprets the bits without
        // breaking aliasing rules. It reads the dictionary's memory, so it must not be called
        // after state is released.
        auto saved = [data](int tag) {
            const UInt8* p = data + 28 + 4 * tag;
            UInt32 bits = (UInt32(p[0]) << 24) | (UInt32(p[1]) << 16) | (UInt32(p[2]) << 8) | UInt32(p[3]);
            float v;
            std::memcpy(&v, &bits, 4);
            return v;
        };
        for (int tag = 0; tag < 2048; ++tag)
            ASSERT_TRUE(saved(tag) >= 0.0f && saved(tag) <= 1.0f) << tag;
        for (int n = 0; n < 128; ++n) {
            // A switch has just two legal values, so anything in between would mean a value caught
            // halfway through a change.
            const float on = saved(TAG_STORED_NOTE + n);
            ASSERT_TRUE(on == 0.0f || on == 1.0f) << n;
        }
        // Exact equality is right here: the same bits are stored and read back, and no other
        // thread sets parameter 2.
        EXPECT_EQ(saved(2), value);
        CFRelease(state);
    }
    // The player loops until it sees this flag, so joining before setting it would never return.
    done = true;
    player.join();
}

TEST_F(AUState, UnderTheMaschineHostTheStateCarriesTheChunk) {
    ::setenv(kCFBundleMainIdentifierVariable, "com.native-instruments.Maschine2", 1);
    {
        // The inner block makes the unit live entirely while the identifier variable is set:
        // created after setenv, destroyed before unsetenv.
        Unit unit;
        ASSERT_EQ(unit.initialize(), noErr);
        CFDictionaryRef state = unit.saveState();
        CFIndex length = 0;
        EXPECT_NE(bytes(state, "mChunkData", &length), nullptr);
        // Four bytes more than the 8220 of mCompleteData, the entry that this state must not
        // contain.
        EXPECT_EQ(length, 8224);
        EXPECT_EQ(bytes(state, "mCompleteData", &length), nullptr);
        ASSERT_EQ(unit.setParameter(2, 0.0f), noErr);
        const std::string silent = unit.text(2);
        ASSERT_EQ(unit.setParameter(2, 1.0f), noErr);
        CFDictionaryRef loud = unit.saveState();
        ASSERT_EQ(unit.restoreState(state), noErr);
        EXPECT_NE(unit.text(2), silent);
        // Back to silence first, so that a differing text afterwards can only come from the
        // restored chunk.
        ASSERT_EQ(unit.setParameter(2, 0.0f), noErr);
        ASSERT_EQ(unit.restoreState(loud), noErr);
        EXPECT_NE(unit.text(2), silent);
        CFRelease(loud);
        CFRelease(state);
    }
    ::unsetenv(kCFBundleMainIdentifierVariable);
}

} // namespace
