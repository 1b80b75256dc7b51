namespace juce
{

/**
    The connection indicator: lit steadily while this plug-in instance holds a
    unit, blinking between dark and lit every 500 ms while it holds none but at
    least one unit is attached, dark when no unit is attached.
*/
class MenuBarUsbButton : public MenuBarShapeButton,
                         private Timer
{
public:
    MenuBarUsbButton();
    ~MenuBarUsbButton() override;

    /** Also takes the normal colour as the dark state and the blink colour as the lit one. */
    void setColours (const MainMenuColours& colours) override;

    /** This plug-in instance holds a unit. */
    void setConnected (bool isConnected);

    /** At least one unit is attached. */
    void setDevicesAvailable (bool areAvailable);

    /** True while the indicator blinks. */
    bool isBlinking() const noexcept    { return isTimerRunning(); }

    bool connected = false, devicesAvailable = false;
    uint32 idleColour = 0, blinkColour = 0;
    bool blinkPhase = false;
    int blinkIntervalMs = 500;

private:
    void timerCallback() override;
    void updateIndicator();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBarUsbButton)
};

} // namespace juce
