/*
 * Draws a word in a typeface shared by all text buttons. The font member holds the height set by
 * the owner; measuring and the pressed look work on copies, so neither disturbs it.
 */
namespace juce
{

namespace
{
    // Made per window, the face would be read again for every window, and the
    // framework's glyph cache would keep some of those copies alive.
    class MenuBarTypeface : private DeletedAtShutdown
    {
    public:
        MenuBarTypeface() = default;
        // Clears the static pointer, so that a later getInstance creates a new object instead of
        // returning a deleted one.
        ~MenuBarTypeface() override { clearSingletonInstance(); }

        const Typeface::Ptr typeface { Typeface::createSystemTypefaceFor (FontBinaryData::LatoBold_ttf,
                                                                          (size_t) FontBinaryData::LatoBold_ttfSize) };

        JUCE_DECLARE_SINGLETON (MenuBarTypeface, false)
    };

    JUCE_IMPLEMENT_SINGLETON (MenuBarTypeface)
}

Typeface::Ptr MenuBarTextButton::getMenuBarTypeface()
{
    return MenuBarTypeface::getInstance()->typeface;
}

MenuBarTextButton::MenuBarTextButton()
    : font (getMenuBarTypeface())
{
}

MenuBarTextButton::~MenuBarTextButton() = default;

void MenuBarTextButton::setText (const String& newText)
{
    if (text == newText)
        return;

    text = newText;
    // The button's width is not adapted; the owner has to lay out again if the new word needs more
    // room.
    repaint();
}

void MenuBarTextButton::setContentHeight (float height)
{
    font.setHeight (height);
    repaint();
}

int MenuBarTextButton::getContentWidthForHeight (float height)
{
    // Rounded up so that the word fits without being squeezed: 30.2 gives 31.
    return (int) std::ceil (font.withHeight (height).getStringWidthFloat (text));
}

void MenuBarTextButton::resized()
{
    repaint();
}

void MenuBarTextButton::paintButton (Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    g.setColour (getContentColour());

    auto drawn = font;

    // A font height of 25 is drawn at 24 with the default pressedShrink.
    if (shouldDrawButtonAsDown)
        drawn.setHeight (font.getHeight() * (1.0f - pressedShrink));

    g.setFont (drawn);
    g.drawFittedText (text, getLocalBounds(), Justification::centred, 1);
}

} // namespace juce
