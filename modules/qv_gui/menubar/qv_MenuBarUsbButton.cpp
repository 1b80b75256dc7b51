/*
 * Shows the connection state by switching normalColour between the idle and the blink colour. Both
 * setters end in updateIndicator, which restarts from a known phase, and the timer then flips it.
 */
namespace juce
{

MenuBarUsbButton::MenuBarUsbButton() = default;

MenuBarUsbButton::~MenuBarUsbButton()
{
    stopTimer();
}

void MenuBarUsbButton::setColours (const MainMenuColours& colours)
{
    idleColour = colours.normal;
    blinkColour = colours.blink;
    MenuBarShapeButton::setColours (colours);
    // Must follow the base call, which has just set normalColour to the idle colour even if the
    // indicator is lit.
    normalColour = blinkPhase ? blinkColour : idleColour;
    repaint();
}

void MenuBarUsbButton::setConnected (bool isConnected)
{
    if (connected == isConnected)
        return;

    connected = isConnected;
    updateIndicator();
}

void MenuBarUsbButton::setDevicesAvailable (bool areAvailable)
{
    if (devicesAvailable == areAvailable)
        return;

    devicesAvailable = areAvailable;
    updateIndicator();
}

void MenuBarUsbButton::updateIndicator()
{
    // isBlinking reads the timer, so it has to stop in both steady states.
    stopTimer();
    blinkPhase = connected;

    if (connected)
    {
        normalColour = blinkColour;
    }
    else if (devicesAvailable)
    {
        startTimer (jmax (blinkIntervalMs, 1));
        normalColour = idleColour;
    }
    else
    {
        normalColour = idleColour;
    }

    repaint();
}

void MenuBarUsbButton::timerCallback()
{
    blinkPhase = ! blinkPhase;
    normalColour = blinkPhase ? blinkColour : idleColour;
    repaint();
}

} // namespace juce
