#include "EditorHarness.h"
#include "MessageLoop.h"

namespace qvtest
{
namespace
{
    /** The processor takes its plug-in format from the client's global setting. */
    std::unique_ptr<HRNqPluginInstance> makeProcessorFor (juce::AudioProcessor::WrapperType host)
    {
        auto& format = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
        const auto previous = format;
        format = host;
        auto processor = std::make_unique<HRNqPluginInstance>();
        format = previous;
        return processor;
    }
}

EditorHarness::EditorHarness (bool onDesktop, juce::AudioProcessor::WrapperType host)
    : instance (makeProcessorFor (host))
{
    window.reset (dynamic_cast<HRNqAudioProcessorEditor*> (instance->createEditorIfNeeded()));
    jassert (window != nullptr);

    if (onDesktop)
    {
        window->setTopLeftPosition (0, 0);
        window->addToDesktop (0);
        window->setVisible (true);
        pumpUntil ([this] { return window->isShowing(); }, 2000);
        pumpMessages (30);
    }
}

EditorHarness::~EditorHarness()
{
    closeWindow();
}

void EditorHarness::closeWindow()
{
    if (window == nullptr)
        return;

    if (window->isOnDesktop())
        window->removeFromDesktop();

    window.reset();
}

void EditorHarness::setValue (int nonAutomatableId, const juce::var& value)
{
    registry().setNonAutomatableParamValue (nullptr, nonAutomatableId, value);
}
} // namespace qvtest
