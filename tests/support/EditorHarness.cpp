/*
 * Builds a processor, takes ownership of the editor it creates and, when asked, shows it and pumps
 * the message loop until it is up. The window is destroyed before the processor it belongs to.
 */
#include "EditorHarness.h"
#include "MessageLoop.h"

namespace qvtest
{
namespace
{
    /** Made the way the framework's plug-in clients make their processor. */
    std::unique_ptr<HRNqPluginInstance> makeProcessorFor (juce::AudioProcessor::WrapperType host, const juce::File& presetFolder)
    {
        // The AudioProcessor constructor takes its wrapper type from this setting, so it is set
        // before construction and put back afterwards, lest later processors inherit it.
        juce::AudioProcessor::setTypeOfNextNewPlugin (host);
        auto processor = presetFolder == juce::File() ? std::make_unique<HRNqPluginInstance>()
                                                      : std::make_unique<HRNqPluginInstance> (presetFolder);
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return processor;
    }
}

EditorHarness::EditorHarness (bool onDesktop, juce::AudioProcessor::WrapperType host, const juce::File& presetFolder)
    : instance (makeProcessorFor (host, presetFolder))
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
    // A second call, such as the destructor's after an explicit close, ends here.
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
