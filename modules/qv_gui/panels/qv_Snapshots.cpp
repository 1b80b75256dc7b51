/*
 * Draws two-digit numbers from segment outlines and lays 32 such keys out as a radio group. The
 * outlines are built once and shared; each button's constructor collects them into a dim path and
 * a lit path, which one transform later places on the key. The strip's layout sets a button's
 * faceArea and then calls its resized(), which derives that transform and the shadow image;
 * paintButton draws nothing while faceArea is empty. Clicks and hover changes leave through
 * callbacks, which may be unset.
 */
namespace juce
{

namespace
{
    // One digit cell, upright, in the artwork's units: x 0 … 8, y 0 … 12. The
    // segments run between these ends, shortened at both ends so they never touch.
    struct SegmentLine { float x1, y1, x2, y2; };

    constexpr SegmentLine segmentLines[16] = {
        { 0, 0, 4, 0 },  { 4, 0, 8, 0 },      // top bar, left and right half
        { 8, 0, 8, 6 },  { 8, 6, 8, 12 },     // right vertical, upper and lower
        { 8, 12, 4, 12 }, { 4, 12, 0, 12 },   // bottom bar, right and left half
        { 0, 12, 0, 6 }, { 0, 6, 0, 0 },      // left vertical, lower and upper
        { 0, 6, 4, 6 },  { 4, 6, 8, 6 },      // middle bar, left and right half
        { 4, 0, 4, 6 },  { 4, 6, 4, 12 },     // centre vertical, upper and lower
        { 4, 6, 8, 0 },  { 4, 6, 0, 12 },     // diagonals: upper right, lower left
        { 4, 6, 0, 0 },  { 4, 6, 8, 12 }      // diagonals: upper left, lower right
    };

    constexpr float segmentThickness = 1.1f;
    constexpr float segmentGap = 0.7f;
    constexpr float lean = 0.15f;     // rightward shift per unit of height above the base

    Path makeSegment (const SegmentLine& s)
    {
        Line<float> line (s.x1, s.y1, s.x2, s.y2);
        const auto length = line.getLength();
        const auto a = line.getPointAlongLine (segmentGap);
        const auto b = line.getPointAlongLine (length - segmentGap);

        // A bar with pointed ends, like a display's segment.
        const auto along = (b - a) / (length - 2.0f * segmentGap);
        const Point<float> across (-along.y * segmentThickness * 0.5f, along.x * segmentThickness * 0.5f);
        // Tips reach 0.55 beyond a and b, so with the gap of 0.7 a segment stops 0.15 short of
        // each end of its line.
        const auto tip = along * segmentThickness * 0.5f;

        Path p;
        p.startNewSubPath (a - tip);
        p.lineTo (a + across);
        p.lineTo (b + across);
        p.lineTo (b + tip);
        p.lineTo (b - across);
        p.lineTo (a - across);
        p.closeSubPath();
        return p;
    }

    // Leans the upright cell and moves it to where the artwork has it.
    const AffineTransform cellPlacement = AffineTransform (1.0f, -lean, 12.0f * lean, 0.0f, 1.0f, 0.0f)
                                              .translated (9.3f, 7.7f);
}

//==============================================================================
const std::array<Path, 17>& QvSnapshots::SnapshotNumber::getSegments()
{
    static const auto segments = []
    {
        std::array<Path, 17> result;

        for (int i = 0; i < 16; ++i)
            result[(size_t) i] = makeSegment (segmentLines[i]);

        result[16].addEllipse (8.9f, 11.0f, 1.4f, 1.4f);

        // x moves by 1.8 - 0.15y: the top (y = 0) goes 1.8 to the right, the base (y = 12) stays.
        // Then the cell shifts by (9.3, 7.7).
        for (auto& p : result)
            p.applyTransform (cellPlacement);

        return result;
    }();

    return segments;
}

// The numbers index getSegments(): 7 gives 0 to 3, the top bar and the right vertical. No digit
// lights the diagonals or the point, so those appear only in the dim path. Values outside 0 to 9
// light nothing.
std::vector<int> QvSnapshots::SnapshotNumber::getLitSegments (int digit)
{
    switch (digit)
    {
        case 0:  return { 0, 1, 2, 3, 4, 5, 6, 7 };
        case 1:  return { 0, 4, 5, 10, 11 };
        case 2:  return { 0, 1, 2, 4, 5, 6, 8, 9 };
        case 3:  return { 0, 1, 2, 3, 4, 5, 9 };
        case 4:  return { 2, 3, 7, 8, 9 };
        case 5:  return { 0, 1, 3, 4, 5, 7, 8, 9 };
        case 6:  return { 0, 1, 3, 4, 5, 6, 7, 8, 9 };
        case 7:  return { 0, 1, 2, 3 };
        case 8:  return { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
        case 9:  return { 0, 1, 2, 3, 4, 5, 7, 8, 9 };
        default: return {};
    }
}

QvSnapshots::SnapshotNumber::SnapshotNumber (int n)
    : Button ("SnapButton_" + String (n)), number (n)
{
    setClickingTogglesState (true);

    const auto& segments = getSegments();
    Path cell;

    for (auto& s : segments)
        cell.addPath (s);

    // The pitch is a full cell's width, point included, so it does not depend on which segments
    // are lit. Below 10 the tens cell shows a 0: 7 reads 07.
    const auto secondCell = AffineTransform::translation (cell.getBounds().getWidth(), 0.0f);

    backgroundPath.addPath (cell);
    backgroundPath.addPath (cell, secondCell);

    for (auto i : getLitSegments (number / 10))
        digitsPath.addPath (segments[(size_t) i]);

    for (auto i : getLitSegments (number % 10))
        digitsPath.addPath (segments[(size_t) i], secondCell);
}

void QvSnapshots::SnapshotNumber::resized()
{
    const auto bounds = backgroundPath.getBounds();

    if (faceArea.isEmpty() || bounds.isEmpty())
        return;

    // A face 30 high gets digits 23 high. Scaling works from the origin and so moves the centre
    // too; the translation therefore starts from the scaled centre.
    const auto k = 0.76666665f * faceArea.getHeight() / bounds.getHeight();
    const auto scaledCentre = bounds.getCentre() * k;
    digitsTransform = AffineTransform::scale (k).translated (faceArea.getCentre() - scaledCentre);

    // The inner shadow depends only on the key's size: made here, blitted by paint.
    innerShadow.blur = (int) (faceArea.getWidth() / 10.0f);
    innerShadow.y = (int) (faceArea.getHeight() * 0.066666666f);

    // The image starts on a whole pixel and the key keeps its fraction: a face at x = 2.5 gives an
    // image at 2 with the key at 0.5 inside it. paintButton must floor the same position.
    const auto face = faceArea.getSmallestIntegerContainer();
    shadowImage = Image (Image::ARGB, jmax (1, face.getWidth()), jmax (1, face.getHeight()), true);
    Graphics sg (shadowImage);
    Path key;
    key.addRoundedRectangle (faceArea - face.getPosition().toFloat(), faceArea.getWidth() / 10.0f);
    innerShadow.drawInnerShadowForPath (sg, key);
}

void QvSnapshots::SnapshotNumber::paintButton (Graphics& g, bool, bool)
{
    if (faceArea.isEmpty())
        return;

    Path key;
    key.addRoundedRectangle (faceArea, faceArea.getWidth() / 10.0f);

    g.setColour (faceColour);
    g.fillPath (key);

    // The lit digits line up with these dim segments because both use digitsTransform; the shadow
    // comes last so that it falls over them too.
    g.setColour (accentColour.interpolatedWith (faceColour, 0.95f));
    g.fillPath (backgroundPath, digitsTransform);

    g.setColour (getToggleState() ? accentColour : accentColour.withBrightness (0.4f));
    g.fillPath (digitsPath, digitsTransform);

    g.drawImageAt (shadowImage, (int) std::floor (faceArea.getX()), (int) std::floor (faceArea.getY()));
}

//==============================================================================
QvSnapshots::QvSnapshots()
{
    for (int i = 0; i < numButtons; ++i)
    {
        auto& b = buttons[(size_t) i];
        b = std::make_unique<SnapshotNumber> (i + 1);
        b->setRadioGroupId (radioGroupId);
        addAndMakeVisible (*b);

        Component::SafePointer<SnapshotNumber> button (b.get());
        b->onClick = [this, button, i]
        {
            // In a radio group JUCE also fires onClick for the button being turned off. With 3 on,
            // clicking 5 runs both handlers, and the toggle test lets only index 4 through.
            if (onSnapshotClicked != nullptr && button != nullptr && button->getToggleState())
                onSnapshotClicked (i);
        };
    }
}

QvSnapshots::~QvSnapshots() = default;

bool QvSnapshots::isMouseOverStripOrButton() const
{
    // Counts the child buttons too, so moving from the margin onto a button does not end the
    // hover.
    return isMouseOverOrDragging (true);
}

void QvSnapshots::mouseEnter (const MouseEvent&)
{
    if (! mouseIsOver && isMouseOverStripOrButton())
    {
        mouseIsOver = true;

        if (onHover != nullptr)
            onHover (true);
    }
}

void QvSnapshots::mouseExit (const MouseEvent&)
{
    if (mouseIsOver && ! isMouseOverStripOrButton())
    {
        mouseIsOver = false;

        if (onHover != nullptr)
            onHover (false);
    }
}

void QvSnapshots::paint (Graphics& g)
{
    g.fillAll (backgroundColour);
}

void QvSnapshots::resized()
{
    const auto W = getWidth();
    const auto H = getHeight();

    if (W <= 0 || H <= 0)
        return;

    const auto w = (float) W;
    const auto h = (float) H;
    // The layout is 97 by 9 units: keys of 5 by 3, repeating every 6 and 4, with a margin of 1.
    // The tighter direction sets the unit: at 970 by 90, u is 10, the first button starts at (5,
    // 5) and its face at (10, 10).
    const auto u = (h / w >= 9.0f / 97.0f) ? w / 97.0f : h / 9.0f;

    const auto cw = (int) (6.0f * u);
    const auto ch = (int) (4.0f * u);
    const auto x0 = (W - 16 * cw) / 2;
    const auto y0 = (H - 2 * ch) / 2;

    for (int i = 0; i < 16; ++i)
    {
        for (int row = 0; row < 2; ++row)
        {
            auto& b = *buttons[(size_t) (i + 16 * row)];
            b.setBounds (x0 + i * cw, y0 + row * ch, cw, ch);

            const Rectangle<float> face ((float) i * 6.0f * u + (w - 95.0f * u) / 2.0f,
                                         (h - 7.0f * u) / 2.0f + (float) row * 4.0f * u,
                                         5.0f * u, 3.0f * u);
            // Relative to the button, hence after setBounds(). That call ran resized() with the
            // old face, or not at all if the size was unchanged, so it is called again here.
            b.faceArea = face - b.getPosition().toFloat();
            b.resized();
        }
    }

    // A new faceArea does not trigger a repaint by itself; this redraws the buttons along with the
    // strip.
    repaint();
}

} // namespace juce
