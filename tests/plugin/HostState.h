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

/** Hands the bundle these bytes as its state, as a host reopening a project does. */
inline void setComponentChunk (juce::AudioPluginInstance& p, const juce::MemoryBlock& chunk)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());

    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (state, hostState);
    p.setStateInformation (hostState.getData(), (int) hostState.getSize());
}
} // namespace qvtest
