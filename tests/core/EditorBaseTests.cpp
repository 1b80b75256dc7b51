/*
 * Checks how the base editor passes a value on to its listeners and how the plug-in's real window
 * picks up the scale factor. The first test fills a bare editor's value list by hand; the second
 * creates the window through the processor and changes the setting in the registry.
 */
#include <gtest/gtest.h>

#include "core/HRNqPluginInstance.h"

namespace
{
struct Editor : juce::QvPluginEditor
{
    explicit Editor (juce::AudioProcessor& p) : QvPluginEditor (p) {}
};

struct Recorder : juce::QvPluginEditor::EditorParamListener
{
    explicit Recorder (juce::QvPluginEditor* e = nullptr) : editor (e) {}

    void editorParamValueChanged (int id, juce::var v) override
    {
        calls.add (juce::String (id) + "=" + v.toString());

        if (editor != nullptr)   // reads the record during its call
            seen = editor->editorParams[id]->value;
    }

    juce::QvPluginEditor* editor;
    juce::StringArray calls;
    juce::var seen;
};

TEST (EditorBase, NotifiesEveryListenerButTheSourceAfterStoring)
{
    // Declared before the editor so that it is destroyed after it: an editor holds a reference to
    // its processor.
    HRNqPluginInstance processor;
    Editor editor (processor);
    Recorder a (&editor), b, source;

    editor.setEditorParamValue (nullptr, 0, 2.0);   // no values declared yet: ignored

    editor.editorParams.add (new juce::QvPluginEditor::EditorParamData { 1.0, {} });
    for (auto* l : { (juce::QvPluginEditor::EditorParamListener*) &a, (juce::QvPluginEditor::EditorParamListener*) &b,
                     (juce::QvPluginEditor::EditorParamListener*) &source })
        editor.editorParams[0]->listeners.add (l);

    editor.setEditorParamValue (&source, 0, 1.5);
    editor.setEditorParamValue (&source, 0, 1.5);   // no comparison: heard again
    // Id 7 lies past the single declared entry, so the counts below must stay at two.
    editor.setEditorParamValue (nullptr, 7, 3.0);

    EXPECT_EQ (a.calls, juce::StringArray ({ "0=1.5", "0=1.5" }));
    EXPECT_EQ (b.calls.size(), 2);
    EXPECT_TRUE (source.calls.isEmpty());
    // The recorder read this from the editor during its own call, so 1.5 shows that storing comes
    // before notifying.
    EXPECT_DOUBLE_EQ ((double) a.seen, 1.5);
    EXPECT_EQ (editor.guiScaleParamId, -1);
}

TEST (EditorBase, PluginWindowFollowsTheScaleFactor)
{
    HRNqPluginInstance processor;
    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
    auto* editor = dynamic_cast<juce::QvPluginEditor*> (window.get());
    ASSERT_NE (editor, nullptr);

    ASSERT_EQ (editor->guiScaleParamId, 0);
    // Set under the registry's id, read back under the window's own id 0.
    processor.getParamsManager().setNonAutomatableParamValue (nullptr, ParamData::scaleFactor, 1.25);
    EXPECT_DOUBLE_EQ ((double) editor->editorParams[0]->value, 1.25);

}
} // namespace
