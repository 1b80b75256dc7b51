/*
 * Builds the menu bar out of icon and text buttons, lays them out and routes their clicks. The
 * constructor draws the icons as paths, fills items in the order of ItemIndex and ties clicks to
 * the virtual hooks or to the snapshot stepper. Colours come from the look-and-feel:
 * lookAndFeelChanged copies them into the bar and passes them on to the buttons. resized measures
 * the words before it places anything, because the start of the centred row depends on their total
 * width.
 */
namespace juce
{

namespace
{
    /** Built-in colours of the generic bar. */
    const MainMenuColours builtInColours { 0xff252629, 0xff252629, 0xffd63232, 0xffb3b6bd, 0xff51565f, 0xff0092ff };

    // The buttons fill their paths and do not stroke them, so line art has to become a fillable
    // outline before it can serve as an icon.
    Path strokeToOutline (const Path& centreLine, float thickness)
    {
        Path outline;
        PathStrokeType (thickness, PathStrokeType::curved, PathStrokeType::rounded).createStrokedPath (outline, centreLine);
        return outline;
    }
}

//==============================================================================
Path QvMainMenu::makeLogoMark()
{
    // A ring broken by a tail running out to the lower right: a stroked Q.
    Path line;
    // Angles run clockwise from the top, so the arc leaves a gap between 0.45 and 0.9 radians.
    line.addCentredArc (10.0f, 10.0f, 8.0f, 8.0f, 0.0f, 0.9f, MathConstants<float>::twoPi + 0.45f, true);
    line.startNewSubPath (12.5f, 12.5f);
    line.lineTo (19.0f, 19.0f);

    auto mark = strokeToOutline (line, 2.4f);
    // Added after the stroking so that the dot stays solid; as part of line it would be stroked
    // into a small ring.
    mark.addEllipse (8.3f, 8.3f, 3.4f, 3.4f);
    return mark;
}

Path QvMainMenu::makeUndoArrow()
{
    // An arc over the top from the right, coming down on the left into an arrowhead.
    Path line;
    line.startNewSubPath (18.0f, 15.0f);
    line.cubicTo (18.0f, 4.0f, 6.0f, 3.5f, 5.0f, 10.0f);

    auto arrow = strokeToOutline (line, 2.2f);

    Path head;
    head.addTriangle (1.0f, 7.5f, 9.0f, 8.0f, 4.5f, 14.5f);
    arrow.addPath (head);
    return arrow;
}

Path QvMainMenu::makeArrowHead (bool pointingRight)
{
    Path head;

    if (pointingRight)
        head.addTriangle (0.0f, 0.0f, 8.0f, 5.0f, 0.0f, 10.0f);
    else
        head.addTriangle (8.0f, 0.0f, 0.0f, 5.0f, 8.0f, 10.0f);

    return head;
}

Path QvMainMenu::makeUsbSymbol()
{
    // The trident: a stem on a round foot, a left branch ending in a dot, a right
    // branch ending in a square, and an arrowhead on top.
    Path line;
    line.startNewSubPath (10.0f, 4.0f);
    line.lineTo (10.0f, 17.0f);
    line.startNewSubPath (10.0f, 14.0f);
    line.lineTo (5.0f, 10.5f);
    line.lineTo (5.0f, 8.5f);
    line.startNewSubPath (10.0f, 12.0f);
    line.lineTo (15.0f, 9.0f);
    line.lineTo (15.0f, 7.0f);

    auto symbol = strokeToOutline (line, 1.4f);
    symbol.addTriangle (10.0f, 0.5f, 12.2f, 4.2f, 7.8f, 4.2f);
    symbol.addEllipse (8.0f, 16.0f, 4.0f, 4.0f);
    symbol.addEllipse (3.5f, 6.0f, 3.0f, 3.0f);
    symbol.addRectangle (13.6f, 4.6f, 2.8f, 2.8f);
    return symbol;
}

//==============================================================================
QvMainMenu::QvMainMenu()
{
    auto addShape = [this] (Path icon)
    {
        auto* b = new MenuBarShapeButton();
        b->setShape (icon);
        items.add (b);
    };

    auto addText = [this] (const char* text)
    {
        auto* b = new MenuBarTextButton();
        b->setText (text);
        items.add (b);
    };

    // The order of these calls must match ItemIndex, since clicks and layout find the buttons by
    // index. items owns them.
    addShape (makeLogoMark());
    addShape (makeUndoArrow());
    auto redoArrow = makeUndoArrow();
    // Mirroring moves the arrow to negative x coordinates. That needs no shift back, because
    // setContentHeight fits the path's bounds into the button wherever they lie.
    redoArrow.applyTransform (AffineTransform::scale (-1.0f, 1.0f));
    addShape (redoArrow);
    addText ("Copy");
    addText ("Paste");
    addText ("Reset");

    // Must be a MenuBarUsbButton and come last: getConnectionIndicator casts the entry at
    // connectionItem without a check.
    auto* indicator = new MenuBarUsbButton();
    indicator->setShape (makeUsbSymbol());
    items.add (indicator);

    for (auto* item : items)
        addAndMakeVisible (item);

    snapshotLabel.setText ("Snapshot:");
    snapPrevButton.setShape (makeArrowHead (false));
    snapNextButton.setShape (makeArrowHead (true));
    snapNumberButton.setText ("1");

    for (auto* c : std::initializer_list<Component*> { &snapshotLabel, &snapPrevButton, &snapNextButton, &snapNumberButton })
        addAndMakeVisible (c);

    snapshotLabel.onClick = [this]
    {
        if (onSnapshotLabelClicked != nullptr)
            onSnapshotLabelClicked();
    };

    // The hooks are called at click time, not here, so the overrides of a derived class run even
    // though this base constructor sets up the clicks.
    items[mainMenuItem]->onClick = [this] { openMenu(); };
    items[connectionItem]->onClick = [this] { openDeviceSelector(); };
    snapPrevButton.onClick = [this] { stepSnapshot (-1); };
    snapNextButton.onClick = [this] { stepSnapshot (1); };

    // Until this runs the buttons' colours are 0, which is fully transparent.
    lookAndFeelChanged();
}

QvMainMenu::~QvMainMenu() = default;

void QvMainMenu::stepSnapshot (int step)
{
    // Limiting comes first, so the callback gets a valid index that agrees with getSnapNo. A step
    // of 1 from 31 asks for 32, is limited to 31, and 31 is reported again.
    setSnapNo (snapNo + step);

    if (onSnapNoChanged != nullptr)
        onSnapNoChanged (snapNo);
}

void QvMainMenu::setSnapNo (int n)
{
    snapNo = jlimit (0, 31, n);
    snapNumberButton.setText (String (snapNo + 1));
}

MainMenuColours QvMainMenu::getColoursFor (LookAndFeel& laf, const MainMenuColours& builtIn)
{
    // The record is taken as a whole: a colour left at 0 in it is not replaced by the built-in
    // one.
    if (auto* qv = dynamic_cast<QvLookAndFeel*> (&laf))
        return qv->mainMenuColours;

    return builtIn;
}

void QvMainMenu::lookAndFeelChanged()
{
    const auto colours = getColoursFor (getLookAndFeel(), builtInColours);

    backgroundTopColour = colours.backgroundTop;
    backgroundBottomColour = colours.backgroundBottom;

    for (auto* item : items)
        item->setColours (colours);

    // The stepper's buttons are members outside items, so they need their own pass.
    for (auto* b : std::initializer_list<MenuBarButton*> { &snapshotLabel, &snapPrevButton, &snapNumberButton, &snapNextButton })
        b->setColours (colours);

    // Also redraws the child buttons, whose setColours may only store the values.
    repaint();
}

void QvMainMenu::paint (Graphics& g)
{
    const auto h = (float) getHeight();
    g.setGradientFill (ColourGradient (Colour (backgroundTopColour), 0.0f, 0.0f,
                                       Colour (backgroundBottomColour), 0.0f, h, false));
    g.fillAll();

    g.setColour (Colours::black);
    g.drawLine (0.0f, h, (float) getWidth(), h);
}

void QvMainMenu::resized()
{
    const auto W = getWidth();
    const auto H = getHeight();
    const auto h = (float) H;

    // m is the gap between groups and g the slack added to each word's width. A bar 40 high gives
    // m = 32, g = 16 and a text height of 24.
    const auto m = roundToInt (0.8f * h);
    const auto g = H - roundToInt (0.6f * h);
    const auto textHeight = 0.6f * h;

    const auto labelW = snapshotLabel.getContentWidthForHeight (textHeight);
    const auto wCopy = items[copyItem]->getContentWidthForHeight (textHeight);
    const auto wPaste = items[pasteItem]->getContentWidthForHeight (textHeight);
    const auto wReset = items[resetItem]->getContentWidthForHeight (textHeight);

    // Centres the row from undo to "Reset": five square buttons, three gaps and four padded words.
    // With W = 1000, H = 40 and words 240 wide in total, x1 = (1000 - 200 - 96 - 64 - 240) / 2 =
    // 200. A button added to the row must be counted here too.
    const auto x1 = (W - 5 * H - 3 * m - 4 * g - labelW - wCopy - wPaste - wReset) / 2;

    auto place = [H] (MenuBarButton& b, int x, int width, float contentHeight)
    {
        // Bounds first: an icon's setContentHeight computes its margins from the button's current
        // size.
        b.setBounds (x, 0, width, H);
        b.setContentHeight (contentHeight);
    };

    place (*items[mainMenuItem], 0, H, 0.7f * h);
    // From here on each button starts at its left neighbour's right edge, so the calls must stay
    // in this order.
    place (*items[undoItem], x1, H, 0.75f * h);
    place (*items[redoItem], items[undoItem]->getRight(), H, 0.75f * h);
    place (snapshotLabel, items[redoItem]->getRight() + m, labelW + g, textHeight);
    place (snapPrevButton, snapshotLabel.getRight(), H, 0.4f * h);
    place (snapNumberButton, snapPrevButton.getRight(), H, textHeight);
    place (snapNextButton, snapNumberButton.getRight(), H, 0.4f * h);
    place (*items[copyItem], snapNextButton.getRight() + m, wCopy + g, textHeight);
    place (*items[pasteItem], items[copyItem]->getRight(), wPaste + g, textHeight);
    place (*items[resetItem], items[pasteItem]->getRight() + m, wReset + g, textHeight);
    // Placed from the right edge, independent of the row: with W = 1000 and H = 40 it spans 952 to
    // 992, leaving 0.2 of the height free.
    place (*items[connectionItem], (int) ((float) W - 1.2f * h), H, h);
}

} // namespace juce
