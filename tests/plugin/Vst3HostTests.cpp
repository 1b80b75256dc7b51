#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "HostingSession.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
const char* const expectedNames[] = {
    "ENGAGE", "LO BOOST", "LO CUT", "LO Hz", "HI BOOST CURVE", "HI BOOST", "HI BOOST KHz", "HI CUT",
    "HI CUT KHz", "GAIN", "HPF FREQUENCY", "HPF ENGAGE", "SNAPSHOT", "HPF SLOPE", "LPF FREQUENCY",
    "LPF ENGAGE", "LPF SLOPE", "THD", "MAKEUP"
};

/** The default of every parameter as the host prints it. */
const char* const expectedDefaultTexts[] = {
    "ON", "0.00", "0.00", "20", "0.00", "0.00", "3", "0.00", "5", "0.00", "20.00", "OFF", "1",
    "24db/oct", "20000.00", "OFF", "24db/oct", "0.00", "0.00"
};

/** The plug-in's ids, as the host sees them. */
enum ParamId { engage = 0, loHz = 3, hiCutKHz = 8, gain = 9, hpfFrequency = 10, hpfEngage = 11, hpfSlope = 13,
               lpfFrequency = 14, lpfEngage = 15, lpfSlope = 16, thd = 17, makeup = 18 };

constexpr double pi = juce::MathConstants<double>::pi;

void fillTone (juce::AudioBuffer<float>& b, int channel, double frequency, double sampleRate, juce::int64 firstSample, float amplitude = 0.5f)
{
    for (int i = 0; i < b.getNumSamples(); ++i)
        b.setSample (channel, i, amplitude * (float) std::sin (2.0 * pi * frequency * (double) (firstSample + i) / sampleRate));
}

/** Runs the host's message loop (the host hands parameter values to the
    plug-in's controller from it) while the plug-in's own message thread works. */
void runHostMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

struct HostedPlugin : ::testing::Test
{
    static juce::File bundle() { return juce::File (juce::String (QV_VST3_BUNDLE)); }

    void SetUp() override
    {
        ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();

        format.findAllTypesForFile (types, bundle().getFullPathName());
        ASSERT_EQ (types.size(), 1);

        juce::String error;
        instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
        ASSERT_NE (instance, nullptr) << error;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

TEST_F (HostedPlugin, FactoryReportsTheIdentity)
{
    const auto& d = *types[0];
    EXPECT_EQ (d.name, "QV HRN");
    EXPECT_EQ (d.manufacturerName, "Quorvane");
    EXPECT_EQ (d.version, "1.0.6");
    EXPECT_EQ (d.category, "Fx|EQ");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_EQ (instance->getName(), "QV HRN");
}

TEST_F (HostedPlugin, ParametersInIdOrderWithNamesTextsAndDefaults)
{
    const auto& params = instance->getParameters();

    // VST3 needs an exported bypass; the framework's client appends its own after ours.
    ASSERT_GE (params.size(), 19);

    for (int id = 0; id < 19; ++id)
    {
        auto* p = params[id];
        EXPECT_EQ (p->getName (100), expectedNames[id]) << id;
        EXPECT_EQ (p->getText (p->getDefaultValue(), 100), expectedDefaultTexts[id]) << expectedNames[id];
        EXPECT_FLOAT_EQ (p->getValue(), p->getDefaultValue()) << expectedNames[id];

        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            EXPECT_EQ (withId->getParameterID(), juce::String (id));
    }

    EXPECT_EQ (params[3]->getNumSteps(), 4);
    EXPECT_EQ (params[6]->getText (1.0f, 100), "28");
    EXPECT_EQ (params[13]->getText (0.0f, 100), "12db/oct");
    EXPECT_EQ (params[12]->getText (1.0f, 100), "32");

    for (int i = 19; i < params.size(); ++i)
        EXPECT_EQ (params[i]->getName (100), "Bypass");
}

TEST_F (HostedPlugin, StereoBusesAndAProcessedBlock)
{
    ASSERT_EQ (instance->getBusCount (true), 1);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());

    instance->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (c, i, 0.5f * std::sin (0.05f * (float) i + (float) c));

    const juce::AudioBuffer<float> input (buffer);
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);

    // At the defaults (filters off, no saturation, engaged) the block comes back as it went in.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR (buffer.getSample (c, i), input.getSample (c, i), 1e-6f) << c << ":" << i;

    EXPECT_TRUE (midi.isEmpty());
    instance->releaseResources();
}

TEST (HostedBundle, LoadsAndUnloadsCleanlyManyTimesInARow)
{
    // Each session is a process of its own: the bundle is unloaded only when its host
    // shuts down, and what the plug-in leaves behind is destroyed when the process ends.
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto bundle = HostedPlugin::bundle().getFullPathName();

    for (int session = 0; session < 5; ++session)
    {
        char* const arguments[] = { const_cast<char*> (program.toRawUTF8()),
                                    const_cast<char*> (qvtest::hostingSessionSwitch),
                                    const_cast<char*> (bundle.toRawUTF8()),
                                    nullptr };
        pid_t child = 0;
        ASSERT_EQ (posix_spawn (&child, arguments[0], nullptr, nullptr, arguments, environ), 0);

        int status = 0;
        ASSERT_EQ (waitpid (child, &status, 0), child);
        ASSERT_TRUE (WIFEXITED (status)) << "session " << session << " ended by signal " << WTERMSIG (status);
        EXPECT_EQ (WEXITSTATUS (status), 0) << "session " << session;
    }
}

TEST_F (HostedPlugin, SettingsMadeBeforeAudioStartsSoundSettledFromTheFirstBlock)
{
    // A host restores a project (the values reach the plug-in), then starts
    // audio: the high-pass filter must stop a 30 Hz tone from the first block,
    // not sweep up to its cutoff from 0 Hz.
    auto& params = instance->getParameters();
    params[hpfEngage]->setValue (1.0f);
    params[hpfFrequency]->setValue (1.0f);     // 250 Hz
    runHostMessages (500);   // generous: the values cross two message threads

    instance->prepareToPlay (48000.0, 96);
    juce::AudioBuffer<float> block (2, 96);
    juce::MidiBuffer midi;

    for (int k = 0; k < 20; ++k)
    {
        fillTone (block, 0, 30.0, 48000.0, k * 96);
        fillTone (block, 1, 30.0, 48000.0, k * 96);
        instance->processBlock (block, midi);

        // After the filter's response to the tone's onset (a few ms), a settled
        // 24 dB/oct high-pass at 250 Hz leaves 30 Hz about 73 dB down.
        if (k >= 4)
            EXPECT_LT (juce::Decibels::gainToDecibels (block.getMagnitude (0, 0, 96) / 0.5f), -60.0f) << "2 ms window " << k;
    }

    instance->releaseResources();
}
} // namespace
