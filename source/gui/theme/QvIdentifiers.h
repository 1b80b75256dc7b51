#pragma once

#include <juce_core/juce_core.h>

/** Command names shared by the senders and handlers of commands. Inline
    variables give one definition per process, ready before any processor or
    window exists. */
namespace Ids::qvHRNq
{
inline const juce::Identifier copy { "copy" };
inline const juce::Identifier paste { "paste" };
inline const juce::Identifier pasteToAll { "pasteToAll" };
inline const juce::Identifier undo { "undo" };
inline const juce::Identifier redo { "redo" };
inline const juce::Identifier resetPreset { "resetPreset" };
inline const juce::Identifier showDeviceSelector { "showDeviceSelector" };
inline const juce::Identifier revertHardwareSettings { "revertHardwareSettings" };
} // namespace Ids::qvHRNq
