namespace juce
{

/** A look-and-feel that carries the menu bar's colours. */
class QvLookAndFeel : public LookAndFeel_V4
{
public:
    MainMenuColours mainMenuColours;
};

//==============================================================================
/**
    The generic menu bar: its gradient, the main-menu button, undo and redo, the
    snapshot stepper ("Snapshot:", previous, number, next), "Copy", "Paste",
    "Reset" and the connection indicator, laid out across the bar's height.

    A program derives from it, gives the buttons their actions and fills the
    three hooks openMenu, menuClosed and openDeviceSelector.
*/
class QvMainMenu : public Component
{
public:
    /** Indexes of items. */
    enum ItemIndex { mainMenuItem = 0, undoItem, redoItem, copyItem, pasteItem, resetItem, connectionItem };

    QvMainMenu();
    ~QvMainMenu() override;

    /** Shows the snapshot index n (limited to 0 … 31) as n + 1; calls no callback. */
    void setSnapNo (int n);

    /** The snapshot index shown, 0 … 31. */
    int getSnapNo() const noexcept      { return snapNo; }

    /** The colours of a QvLookAndFeel, or the built-in ones. */
    static MainMenuColours getColoursFor (LookAndFeel&, const MainMenuColours& builtIn);

    void lookAndFeelChanged() override;
    void paint (Graphics&) override;
    void resized() override;

    /** The main-menu button was clicked. */
    virtual void openMenu() {}
    /** The main menu closed with the chosen item's id (0: nothing chosen). */
    virtual void menuClosed (int /*result*/) {}
    /** The connection indicator was clicked. */
    virtual void openDeviceSelector() {}

    /** Told the new snapshot index after a click on a stepper arrow, even at either end. */
    std::function<void (int)> onSnapNoChanged;
    /** Told a click on the "Snapshot:" label. */
    std::function<void()> onSnapshotLabelClicked;

    uint32 backgroundTopColour = 0, backgroundBottomColour = 0;

    /** The main-menu button, undo, redo, "Copy", "Paste", "Reset" and the
        connection indicator, by ItemIndex. */
    OwnedArray<MenuBarButton> items;

    Qv_ComponentWithHint<MenuBarTextButton> snapshotLabel;
    Qv_ComponentWithHint<MenuBarShapeButton> snapPrevButton;
    Qv_ComponentWithHint<MenuBarTextButton> snapNumberButton;
    Qv_ComponentWithHint<MenuBarShapeButton> snapNextButton;

    MenuBarUsbButton& getConnectionIndicator() const    { return *static_cast<MenuBarUsbButton*> (items[connectionItem]); }

    /** The icons, in unit-less coordinates; the buttons scale them. */
    static Path makeLogoMark();
    static Path makeUndoArrow();
    static Path makeArrowHead (bool pointingRight);
    static Path makeUsbSymbol();

private:
    void stepSnapshot (int step);

    int snapNo = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvMainMenu)
};

} // namespace juce
