namespace juce
{

qv_hint_bar::qv_hint_bar (QvParamsManager& registry, int textId)
    : paramsManager (registry), hintTextId (textId)
{
    setInterceptsMouseClicks (false, false);

    // A long hint is cut off at the bar's bottom rather than scrolled.
    formattedText.editor.setScrollbarsShown (false);

    // Nothing to type or select: keyboard focus passes it by.
    formattedText.editor.setWantsKeyboardFocus (false);

    paramsManager.addNonAutomatableParamListener (this, hintTextId, QvParamsManager::notifyOnRegistration);

    formattedText.editor.setColour (TextEditor::backgroundColourId, Colours::black);
    formattedText.renderText();
    formattedText.editor.setColour (TextEditor::textColourId, Colours::white);
    formattedText.renderText();

    addAndMakeVisible (formattedText);
}

qv_hint_bar::~qv_hint_bar()
{
    paramsManager.removeNonAutomatableParamListener (this, hintTextId);
}

float qv_hint_bar::getTextHeight() const
{
    auto height = 14.0f;

    if (auto* editor = findParentComponentOfClass<QvPluginEditor>())
    {
        if (editor->guiScaleParamId >= 0)
        {
            auto* record = editor->editorParams[editor->guiScaleParamId];
            height = 14.0f * (record != nullptr ? (float) (double) record->value : 0.0f);
        }
    }

    return jlimit (0.1f, 10000.0f, height);
}

void qv_hint_bar::resized()
{
    formattedText.setBounds (getLocalBounds());

    formattedText.defaultFont = Font (getTextHeight());
    formattedText.defineTokens();
    formattedText.renderText();

    hintBarResized();
}

void qv_hint_bar::nonAutomatableParamValueChanged (int id, var value)
{
    if (id != hintTextId)
        return;

    // Only text is a hint: a number (the value's default, or one a state stored)
    // shows as no text.
    formattedText.editor.setText (value.isString() ? value.toString() : String(), false);
    formattedText.renderText();
    repaint();
}

void qv_hint_bar::paint (Graphics& g)
{
    g.fillAll (backgroundColour);
}

} // namespace juce
