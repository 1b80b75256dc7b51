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

    for (int i = 0; i < record->listeners.size(); ++i)
    {
        auto* listener = record->listeners.getUnchecked (i);

        if (listener != source)
            listener->editorParamValueChanged (id, value);
    }
}

} // namespace juce
