namespace juce
{

/** A menu-bar icon: one path filled in the button's content colour, drawn 8 %
    smaller about its centre while held. */
class MenuBarShapeButton : public MenuBarButton
{
public:
    MenuBarShapeButton();
    ~MenuBarShapeButton() override;

    /** Replaces the icon. An icon that replaces another keeps the displayed height
        of the old one; the first icon keeps its own coordinates until the next
        setContentHeight or resized. */
    void setShape (const Path& newShape);

    void setContentHeight (float height) override;
    int getContentWidthForHeight (float height) override;

    void resized() override;
    void paintButton (Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The icon, in the button's coordinates once sized. */
    Path shape;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBarShapeButton)
};

} // namespace juce
