/*
 * Stores editor-side values by id and passes each write on, even one that repeats the held value,
 * to the id's other listeners.
 */
namespace juce
{

QvPluginEditor::QvPluginEditor (AudioProcessor& owner)
    : AudioProcessorEditor (owner)
{
}

QvPluginEditor::~QvPluginEditor() = default;

void QvPluginEditor::setEditorParamValue (EditorParamListener* source, int id, var value)
{
    auto* record = editorParams[id];

    if (record == nullptr)
        return;

    record->value = value;

    callListenersExcept (record->listeners, source, [&] (auto& l) { l.editorParamValueChanged (id, value); });
}

} // namespace juce
