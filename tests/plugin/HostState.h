#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qvtest
{
/** The bytes the bundle itself hands out as its state: JUCE's VST3 hosting keeps
    them base64 under "IComponent" in the host state it stores. */
inline juce::MemoryBlock componentChunk (juce::AudioPluginInstance& p)
{
    juce::MemoryBlock hostState;
    p.getStateInformation (hostState);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    juce::MemoryBlock chunk;

    if (xml != nullptr)
        if (auto* component = xml->getChildByName ("IComponent"))
            chunk.fromBase64Encoding (component->getAllSubText());

    return chunk;
}

/** What JUCE's VST3 hosting stores as the host state of a plug-in whose own bytes are chunk. */
inline juce::MemoryBlock hostStateHolding (const juce::MemoryBlock& chunk)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());

    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (state, hostState);
    return hostState;
}

/** Hands the bundle these bytes as its state, as a host reopening a project does. */
inline void setComponentChunk (juce::AudioPluginInstance& p, const juce::MemoryBlock& chunk)
{
    const auto hostState = hostStateHolding (chunk);
    p.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

/** Runs the host's message loop until the instance's state has stayed the same
    over three turns of 100 ms, or the time runs out. Changes to parameters made
    by the host or by a state load travel between the host's and the plug-in's
    message threads for a while after they are made. */
inline bool waitForStateToSettle (juce::AudioPluginInstance& p, double seconds = 30.0)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    auto last = componentChunk (p);
    int unchangedTurns = 0;

    while (juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        auto now = componentChunk (p);
        unchangedTurns = now == last ? unchangedTurns + 1 : 0;
        last = std::move (now);

        if (unchangedTurns >= 3)
            return true;
    }

    return false;
}
} // namespace qvtest
