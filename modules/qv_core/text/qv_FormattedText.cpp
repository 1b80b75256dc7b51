/*
 * Shows marked-up text in a read-only editor by giving ranges of it different fonts. defineTokens
 * fills three parallel lists of opening markers, closing markers and fonts, all indexed by style
 * number. renderText first resets the whole text to the base font, then makes one pass per style
 * and reinserts each marked passage in pieces. The lists must therefore be current before
 * renderText runs.
 */
namespace juce
{

QvFormattedText::QvFormattedText()
{
    defineTokens();

    editor.setMultiLine (true, true);
    editor.setReturnKeyStartsNewLine (true);
    editor.setTabKeyUsedAsCharacter (true);
    editor.setReadOnly (true);
    editor.setPopupMenuEnabled (false);

    editor.setColour (TextEditor::backgroundColourId, Colours::transparentBlack);
    editor.setColour (TextEditor::textColourId, Colours::white);
    editor.setColour (TextEditor::highlightColourId, Colours::aqua);
    editor.setColour (TextEditor::highlightedTextColourId, Colours::black);
    editor.setColour (TextEditor::outlineColourId, Colours::transparentBlack);
    editor.setColour (TextEditor::focusedOutlineColourId, Colours::transparentBlack);
    editor.setColour (TextEditor::shadowColourId, Colours::transparentBlack);

    editor.setJustification (Justification::centredLeft);
    addAndMakeVisible (editor);
}

QvFormattedText::~QvFormattedText() = default;

void QvFormattedText::resized()
{
    editor.setBounds (getLocalBounds());
}

void QvFormattedText::defineTokens()
{
    // The constructor has already filled the lists, so without clearing, a second call would
    // append styles 4 to 7.
    openingTokens.clear();
    closingTokens.clear();
    fonts.clear();

    const auto addStyle = [this] (const char* opening, const char* closing)
    {
        openingTokens.add (opening);
        closingTokens.add (closing);
        // The font is copied as it stands at this moment, which is why each flag is set just
        // before its addStyle call and cleared right after.
        fonts.add (defaultFont);
    };

    addStyle ("", "");

    defaultFont.setBold (true);
    addStyle ("<b>", "</b>");
    defaultFont.setBold (false);

    defaultFont.setUnderline (true);
    addStyle ("<u>", "</u>");
    defaultFont.setUnderline (false);

    defaultFont.setItalic (true);
    addStyle ("<i>", "</i>");
    defaultFont.setItalic (false);
}

void QvFormattedText::renderText()
{
    auto text = editor.getText();
    const auto baseFont = fonts.isEmpty() ? Font() : fonts.getReference (0);

    // This also undoes the tiny marker fonts of an earlier rendering.
    editor.applyFontToAllText (baseFont, true);
    // The position is saved because the insertions below move the caret.
    const auto caret = editor.getCaretPosition();

    // Markers keep their characters but take no visible space.
    const Font markerFont (0.1f);

    for (int style = 1; style < openingTokens.size(); ++style)
    {
        const auto opening = openingTokens[style];
        const auto closing = closingTokens[style];
        // The lists are public and may differ in length; a style without a font gets a default
        // one.
        const auto styleFont = isPositiveAndBelow (style, fonts.size()) ? fonts.getReference (style) : Font();

        auto openAt = text.indexOf (opening);
        auto closeAt = text.indexOf (closing);

        while (openAt >= 0 && closeAt >= 0 && openAt < closeAt)
        {
            // For "a<b>xy</b>", openAt is 1 and closeAt is 6, so end is 10 and the passage has 9
            // characters, of which inner keeps the 2 between the markers.
            const auto end = jmax (openAt, closeAt + closing.length());
            const auto passage = text.substring (openAt, end);
            const auto inner = passage.length() > opening.length() + closing.length()
                                 ? passage.substring (opening.length(), passage.length() - closing.length())
                                 : String();

            // Replacing the passage by the same characters is the editor's way of
            // giving a range of its text other fonts.
            editor.setHighlightedRegion ({ openAt, end });
            // A font set here applies only to text inserted afterwards. The first insertion
            // replaces the selection and the next two continue at the caret.
            editor.setFont (markerFont);
            editor.insertTextAtCaret (opening);
            editor.setFont (styleFont);
            editor.insertTextAtCaret (inner);
            editor.setFont (markerFont);
            editor.insertTextAtCaret (closing);

            text = editor.getText();
            openAt = text.indexOf (closeAt, opening);
            // Starting one character further on keeps the closing marker just handled from being
            // found again. In "<b>a</b><b>c</b>" the pair moves from 0 and 4 to 8 and 12.
            closeAt = text.indexOf (closeAt + 1, closing);
        }
    }

    editor.setFont (baseFont);
    editor.setCaretPosition (caret);
    editor.resized();
}

} // namespace juce
