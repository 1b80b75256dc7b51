#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

/** One instance of the built bundle, loaded through JUCE's VST3 hosting as a host would. */
struct HostedPlugin : ::testing::Test
{
    static juce::File bundle() { return juce::File (juce::String (QV_VST3_BUNDLE)); }

    static juce::File bundleObject() { return bundle().getChildFile ("Contents/x86_64-linux/QV HRN.so"); }

    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::String error;
        auto p = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
        EXPECT_NE (p, nullptr) << error;
        return p;
    }

    void SetUp() override
    {
        ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();

        format.findAllTypesForFile (types, bundle().getFullPathName());
        ASSERT_EQ (types.size(), 1);

        instance = createInstance();
        ASSERT_NE (instance, nullptr);
    }

    /** Runs the host's message loop until the condition holds or two seconds pass.
        Without a window the plug-in's messages run on a thread of its own, so a
        state the host hands over reaches the host's parameters a moment later. */
    static bool eventually (const std::function<bool()>& condition)
    {
        for (int i = 0; i < 400 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        return condition();
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
