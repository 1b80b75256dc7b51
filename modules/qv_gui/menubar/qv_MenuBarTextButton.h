namespace juce
{

/** A menu-bar word, in the menu bar's bold sans, drawn at 96 % of its height while held. */
class MenuBarTextButton : public MenuBarButton
{
public:
    MenuBarTextButton();
    ~MenuBarTextButton() override;

    void setText (const String& newText);

    /** Sets the font's height. */
    void setContentHeight (float height) override;

    /** The text's width at that height, rounded up; the font keeps its own height. */
    int getContentWidthForHeight (float height) override;

    void resized() override;
    void paintButton (Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    Font font;
    String text;

    /** The menu bar's bold face, made once on first use and released with the
        framework's other singletons when the last plug-in instance goes. */
    static Typeface::Ptr getMenuBarTypeface();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBarTextButton)
};

} // namespace juce
