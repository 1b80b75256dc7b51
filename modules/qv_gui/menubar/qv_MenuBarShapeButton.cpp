/*
 * Keeps one path as both the icon and its current layout: sizing transforms it in place, and
 * painting fills it where it lies. Each new size is therefore computed from the path's present
 * bounds, not from an original.
 */
namespace juce
{

MenuBarShapeButton::MenuBarShapeButton() = default;
MenuBarShapeButton::~MenuBarShapeButton() = default;

void MenuBarShapeButton::setShape (const Path& newShape)
{
    const auto hadShape = ! shape.isEmpty();
    // Read before the assignment below, which replaces the bounds it comes from.
    const auto oldHeight = shape.getBounds().getHeight();

    shape = newShape;

    if (hadShape)
        setContentHeight (oldHeight);
}

void MenuBarShapeButton::setContentHeight (float height)
{
    if (shape.isEmpty())
        return;

    // The same margin is used on all sides and proportions are kept. In a 40 × 40 button a height
    // of 16 gives margin 12, so an 8 × 10 icon becomes 12.8 × 16, centred.
    const auto margin = ((float) getHeight() - height) * 0.5f;
    const Rectangle<float> area (margin, margin, (float) getWidth() - 2.0f * margin, height);

    shape.applyTransform (shape.getTransformToScaleToFit (area, true));
    repaint();
}

int MenuBarShapeButton::getContentWidthForHeight (float height)
{
    if (shape.isEmpty())
        return 0;

    const auto bounds = shape.getBounds();
    return (int) (bounds.getWidth() * height / bounds.getHeight());
}

void MenuBarShapeButton::resized()
{
    if (shape.isEmpty())
        return;

    // Only recentres; the icon keeps its size until the next setContentHeight.
    const auto bounds = shape.getBounds();
    const auto centre = getLocalBounds().toFloat().getCentre();
    shape.applyTransform (AffineTransform::translation (centre - bounds.getCentre()));
    repaint();
}

void MenuBarShapeButton::paintButton (Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    g.setColour (getContentColour());

    auto area = shape.getBounds();

    if (shouldDrawButtonAsDown)
    {
        const auto dx = pressedShrink * area.getWidth();
        const auto dy = pressedShrink * area.getHeight();
        area = { area.getX() + dx, area.getY() + dy,
                 jmax (0.0f, area.getWidth() - 2.0f * dx), jmax (0.0f, area.getHeight() - 2.0f * dy) };
    }

    if (g.getClipBounds().isEmpty() || shape.isEmpty())
        return;

    // Unless the button is held, area equals the path's own bounds and the transform changes
    // nothing.
    g.fillPath (shape, shape.getTransformToScaleToFit (area, true));
}

} // namespace juce
