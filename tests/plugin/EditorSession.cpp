#include "EditorSession.h"
#include "MessageLoop.h"
#include "SessionHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <malloc.h>

#include <iostream>

namespace qvtest
{
namespace
{
constexpr int windowRounds = 20;
constexpr double scales[] = { 1.5, 0.75, 2.0, 1.25, 1.0 };

// The window's design size with the panels a new instance shows (the hint bar only).
constexpr int designWidth = 1332;
constexpr int designHeight = 262;

// Heap use is compared between the end of the warm-up windows and the end of the
// last one. The framework's caches (glyphs, fonts, X resources) still grow by a
// few kilobytes per window for a while; one leaked window holds about 80 KB, so
// fourteen of them would be over a megabyte.
constexpr int warmUpRounds = 6;
constexpr size_t heapGrowthAllowed = 256 * 1024;

int fail (const juce::String& reason)
{
    std::cerr << "editor session: " << reason << std::endl;
    return editorSessionFailed;
}

/** The heap in use once what the closed windows left to the message loops has
    run: measured after each round of posted messages until it stops shrinking. */
size_t heapInUse()
{
    auto inUse = mallinfo2().uordblks;

    for (int round = 0; round < 20 && qvtest::deliverPostedMessages(); ++round)
    {
        const auto now = mallinfo2().uordblks;

        if (round > 0 && now >= inUse)
            return now;

        inUse = now;
    }

    return inUse;
}

/** The plug-in's state as this host stores it: the plug-in's own bytes in the
    framework's VST3 container. */
juce::MemoryBlock hostStateWithScale (double scale)
{
    juce::ValueTree setting ("NA_PARAM");
    setting.setProperty ("NAME", "SCALE FACTOR", nullptr);
    setting.setProperty ("PARAM_ID", 3, nullptr);
    setting.setProperty ("VALUE", scale, nullptr);

    juce::ValueTree settings ("SETTINGS");
    settings.appendChild (setting, nullptr);

    juce::ValueTree root ("HRNq_QV_1_0_6_BUILD");
    root.appendChild (settings, nullptr);

    juce::MemoryOutputStream pluginBytes;
    root.writeToStream (pluginBytes);

    juce::XmlElement container ("VST3PluginState");
    container.createNewChildElement ("IComponent")->addTextElement (pluginBytes.getMemoryBlock().toBase64Encoding());

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (container, state);
    return state;
}

/** True when the instance's state holds the plug-in's value tree, so the scale can travel in it. */
bool stateCarriesSettings (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);

    if (auto container = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
    {
        juce::MemoryBlock pluginBytes;

        if (auto* component = container->getChildByName ("IComponent"))
            if (pluginBytes.fromBase64Encoding (component->getAllSubText()))
                return juce::ValueTree::readFromData (pluginBytes.getData(), pluginBytes.getSize()).isValid();
    }

    return false;
}

bool waitForSize (juce::Component& c, int width, int height)
{
    return qvtest::pumpUntil ([&] { return c.getWidth() == width && c.getHeight() == height; }, 10000);
}

juce::String sizeOf (const juce::Component& c)
{
    return juce::String (c.getWidth()) + " x " + juce::String (c.getHeight());
}
} // namespace

int runEditorSession (const juce::File& bundle)
{
    SessionHost host (bundle);

    if (host.getNumPlugins() != 1)
        return fail ("the bundle describes " + juce::String (host.getNumPlugins()) + " plug-ins");

    juce::String error;
    auto instance = host.createInstance (error);

    if (instance == nullptr)
        return fail ("no instance: " + error);

    instance->prepareToPlay (48000.0, 512);
    const auto scaleTravels = stateCarriesSettings (*instance);
    auto scale = 1.0;
    size_t heapAfterWarmUp = 0;

    for (int round = 0; round < windowRounds; ++round)
    {
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());

            if (editor == nullptr)
                return fail ("no window in round " + juce::String (round));

            host.show (*editor);

            // A window opens at the scale the last one was left at.
            if (! waitForSize (*editor, juce::roundToInt (designWidth * scale), juce::roundToInt (designHeight * scale)))
                return fail ("round " + juce::String (round) + " opened at " + sizeOf (*editor) + " for scale " + juce::String (scale));

            if (scaleTravels)
            {
                scale = scales[round % (int) std::size (scales)];
                const auto state = hostStateWithScale (scale);
                instance->setStateInformation (state.getData(), (int) state.getSize());

                if (! waitForSize (*editor, juce::roundToInt (designWidth * scale), juce::roundToInt (designHeight * scale)))
                    return fail ("round " + juce::String (round) + ": " + sizeOf (*editor) + " for scale " + juce::String (scale));
            }

            if (! qvtest::deliverPostedMessages())
                return fail ("round " + juce::String (round) + ": the message loop stopped delivering");

            host.getWindow().removeChildComponent (editor.get());
        }

        if (round == warmUpRounds - 1)
            heapAfterWarmUp = heapInUse();
    }

    const auto heapAfterLastWindow = heapInUse();

    if (heapAfterLastWindow > heapAfterWarmUp + heapGrowthAllowed)
        return fail ("the heap grew by " + juce::String ((juce::int64) (heapAfterLastWindow - heapAfterWarmUp))
                     + " bytes over " + juce::String (windowRounds - warmUpRounds) + " windows");

    std::cerr << "editor session: heap change over the last " << windowRounds - warmUpRounds << " windows "
              << (juce::int64) heapAfterLastWindow - (juce::int64) heapAfterWarmUp << " bytes" << std::endl;

    instance->releaseResources();
    instance.reset();
    return scaleTravels ? editorSessionPassed : editorSessionPassedWithoutScaleChanges;
}
} // namespace qvtest
