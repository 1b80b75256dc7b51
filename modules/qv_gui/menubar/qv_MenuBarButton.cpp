/*
 * Adds mouse hooks and a right-click flag to the framework's button and picks its content colour.
 * The flag is raised before the base class handles a press or release, because onClick fires from
 * inside that handling, and lowered once the hooks are done.
 */
namespace juce
{

MenuBarButton::MenuBarButton() : Button ("MenuBarButton")
{
}

MenuBarButton::~MenuBarButton() = default;

void MenuBarButton::mouseEnter (const MouseEvent& e)
{
    Button::mouseEnter (e);
    onMouseEnterFunc();
}

void MenuBarButton::mouseExit (const MouseEvent& e)
{
    Button::mouseExit (e);
    onMouseExitFunc();
}

void MenuBarButton::mouseDown (const MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        rightClicked = true;

    WeakReference<Component> alive (this);
    // Runs before the base handling of the press and may delete the button, hence the check before
    // each later access.
    onMouseDownFunc();

    if (alive != nullptr)
        Button::mouseDown (e);

    if (alive != nullptr)
        rightClicked = false;
}

void MenuBarButton::mouseUp (const MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        rightClicked = true;

    // A click may close the window that holds this button.
    WeakReference<Component> alive (this);
    Button::mouseUp (e);

    if (alive != nullptr)
        onMouseUpFunc();

    // Tested again because onMouseUpFunc may itself have deleted the button.
    if (alive != nullptr)
        rightClicked = false;
}

void MenuBarButton::setColours (const MainMenuColours& colours)
{
    onColour = colours.on;
    normalColour = colours.normal;
    disabledColour = colours.disabled;
}

Colour MenuBarButton::getContentColour() const
{
    // isEnabled() is false inside any disabled parent too.
    if (! isEnabled())
        return Colour (disabledColour);

    return Colour (getToggleState() ? onColour : normalColour);
}

} // namespace juce
