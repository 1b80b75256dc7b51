namespace juce
{

/**
    A black bar that shows the formatted text held in one non-automatable value
    of a registry (bold, underlined and italic passages as QvFormattedText
    marks them); while the value holds no text, the bar is empty. It takes no
    mouse clicks. Its font is 14 pixels high times the scale of the
    QvPluginEditor it sits in.
*/
class qv_hint_bar : public Component,
                    public QvParamsManager::NonAutomatableParamListener
{
public:
    /** Shows the value textId of registry, which must outlive the bar. */
    qv_hint_bar (QvParamsManager& registry, int textId);
    ~qv_hint_bar() override;

    void paint (Graphics&) override;
    void resized() override;
    void nonAutomatableParamValueChanged (int id, var value) override;

    /** Called at the end of resized(). */
    virtual void hintBarResized() {}

    /** The font height of the text at the window's current scale. */
    float getTextHeight() const;

    QvParamsManager& paramsManager;
    const int hintTextId;
    QvFormattedText formattedText;
    Colour backgroundColour { Colours::black };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (qv_hint_bar)
};

} // namespace juce
