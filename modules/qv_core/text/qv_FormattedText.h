namespace juce
{

/**
    A read-only, word-wrapping text with inline styles, such as the window's hint texts.

    Passages between "<b>" and "</b>" are shown bold, between "<u>" and "</u>" underlined
    and between "<i>" and "</i>" italic. The markers stay in the text, set in a font so
    small that they take no visible space. Styles do not combine: a passage takes the
    whole font of the last of bold, underline and italic that marks it. Unbalanced
    markers are not an error; they stay visible in the base font.

    Use: set defaultFont and call defineTokens(); set the text on editor without a
    notification and call renderText(). After a change of the text only, renderText() is
    enough; after a change of the font, both calls are needed.
*/
class QvFormattedText : public Component
{
public:
    QvFormattedText();
    ~QvFormattedText() override;

    /** Rebuilds the styles from defaultFont: 0 plain, 1 bold, 2 underlined, 3 italic.
        defaultFont itself ends up without bold, underline and italic. */
    void defineTokens();

    /** Styles the editor's current text again; its characters stay as they are, and so
        do the caret, with nothing selected afterwards. */
    void renderText();

    /** @internal */
    void resized() override;

    /** The visible child that holds and draws the text. */
    TextEditor editor;

    /** Opening and closing marker and font of each style; the index is the style number. */
    StringArray openingTokens, closingTokens;
    Array<Font> fonts;

    /** The font from which every style is made. */
    Font defaultFont;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvFormattedText)
};

} // namespace juce
