namespace juce
{

/** The menu bar's colours, in ARGB: its vertical background gradient, the content
    of a button that is on, normal or disabled, and the lit state of the
    connection indicator. */
struct MainMenuColours
{
    uint32 backgroundTop = 0;
    uint32 backgroundBottom = 0;
    uint32 on = 0;
    uint32 normal = 0;
    uint32 disabled = 0;
    uint32 blink = 0;
};

//==============================================================================
/**
    A flat button of the menu bar: it draws only its content (an icon or a word)
    in one of three colours, over whatever the bar paints behind it.

    The owner sizes it: it asks how wide the content is at a height
    (getContentWidthForHeight) and then tells it the content's height
    (setContentHeight). A right click fires onClick like a left one; rightClicked
    tells the two apart while onClick runs.
*/
class MenuBarButton : public Button
{
public:
    MenuBarButton();
    ~MenuBarButton() override;

    void mouseEnter (const MouseEvent&) override;
    void mouseExit (const MouseEvent&) override;
    void mouseDown (const MouseEvent&) override;
    void mouseUp (const MouseEvent&) override;

    /** Takes the on, normal and disabled colours of the record; does not repaint. */
    virtual void setColours (const MainMenuColours& colours);

    /** Height in pixels the content is drawn at, centred in the button. */
    virtual void setContentHeight (float height) = 0;

    /** Width in whole pixels the content takes at the given height. */
    virtual int getContentWidthForHeight (float height) = 0;

    /** Run after the button's own handling of each mouse event; they do nothing until set. */
    std::function<void()> onMouseEnterFunc = [] {}, onMouseDownFunc = [] {}, onMouseUpFunc = [] {}, onMouseExitFunc = [] {};

    uint32 normalColour = 0, onColour = 0, disabledColour = 0;

    /** How much a held button's content shrinks on each side, as a share of its size. */
    float pressedShrink = 0.04f;

    /** True only while a right button's press or release is being handled. */
    bool rightClicked = false;

protected:
    /** The disabled colour inside any disabled parent, else on or normal by the toggle state. */
    Colour getContentColour() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBarButton)
};

} // namespace juce
