/*
 * Draws a rotary knob in code and keeps it in step with one parameter of the registry. User edits
 * leave through onValueChange and the gesture callbacks; changes from the registry enter through
 * paramValueChanged(), which sets the slider silently so that nothing is written back. resized()
 * prepares whatever depends only on the size, renderKnob() turns those shapes to the angle of the
 * value and composes one picture, and paint() copies that picture, composing it anew only when
 * knobIsStale is set. A change that alters the look must therefore go through invalidateKnob().
 */
#include "gui/controls/HRN_ThdSlider.h"
#include "gui/controls/HRNq_Slider.h"
#include "core/HRNqParamsManager.h"
#include "gui/theme/GuiTheme.h"

using namespace ParamData;

namespace
{
    // Written to mouseOverParam when the mouse leaves a knob, in place of that knob's own bit.
    constexpr int noParamBit = 0x80000;

    // Angles run clockwise from the top, because y grows downwards: angle 0 gives the point
    // straight above the centre, and a quarter turn gives the point to its right.
    juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle) noexcept
    {
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }

    /** The pointer-shaped body: a tip above the centre and a circle of radius r. */
    juce::Path makeBody (juce::Point<float> c, float r)
    {
        juce::Path body;
        body.startNewSubPath (c.x, c.y - 1.5f * r);

        for (int step = 0;; ++step)
        {
            // Computed from the step count instead of adding 0.05 each time, so rounding errors do
            // not build up along the circle.
            const auto t = 0.3f + 0.05f * (float) step;

            // The limit is 2 pi - 0.3, the mirror image of the start angle. The last step drawn is
            // 113, at 5.95; step 114 would be at 6.0.
            if (t >= 5.9831853f)
                break;

            body.lineTo (onCircle (c, r, t));
        }

        // The steps stop short of the mirrored angle, so the exact point is added here. Without it
        // the two flanks of the tip would not be symmetrical.
        body.lineTo (onCircle (c, r, -0.3f));
        body.closeSubPath();
        return body.createPathWithRoundedCorners (0.03f * r);
    }

    /** The serrated cap: 59 teeth between the radii 0.88 r and 0.93 r. */
    juce::Path makeTop (juce::Point<float> c, float r)
    {
        // One tooth is 2 pi / 59 = 0.10649467 radians; a valley lies at its start and a peak half
        // a tooth later.
        constexpr float tooth = 0.10649467f, half = 0.0532473f;
        juce::Path top;
        top.startNewSubPath (onCircle (c, 0.88f * r, 0.0f));
        top.lineTo (onCircle (c, 0.93f * r, half));

        // The first tooth is already drawn, so 58 more make 59. Closing the path joins the last
        // peak to the first valley.
        for (int i = 1; i <= 58; ++i)
        {
            top.lineTo (onCircle (c, 0.88f * r, (float) i * tooth));
            top.lineTo (onCircle (c, 0.93f * r, (float) i * tooth + half));
        }

        top.closeSubPath();
        return top;
    }

    /** A picture of w x h pixels of what the gradient paints at each of them. A
        gradient centred on the knob looks the same however the knob turns, so
        its picture, drawn through the same clip, replaces filling it anew. */
    juce::Image makeShade (int w, int h, const juce::ColourGradient& gradient)
    {
        // An image needs at least one pixel each way, so an empty size gives a null image.
        // renderKnob() returns early for such sizes and does not draw it.
        if (w <= 0 || h <= 0)
            return {};

        juce::Image shade (juce::Image::ARGB, w, h, true);
        juce::Graphics g (shade);
        g.setGradientFill (gradient);
        g.fillAll();
        return shade;
    }

    /** The metal of the cap: an angular sweep over a disc of n pixels. */
    juce::Image makeMetalDisc (int n, float r)
    {
        juce::Image disc (juce::Image::ARGB, n, n, true);
        juce::Graphics g (disc);
        // Both ends of the sweep have the same colour, so it meets itself without a visible seam.
        juce::ColourGradient sweep (juce::Colour (0xff2c2b2a), 2.0f * r, 0.0f, juce::Colour (0xff2c2b2a), 0.0f, 0.0f, false);

        for (auto [position, argb] : { std::pair { 0.13, 0xffcdcdcbu }, { 0.37, 0xff292828u }, { 0.5, 0xff1d1d1du },
                                       { 0.63, 0xff1c1c1cu }, { 0.87, 0xff252423u } })
            sweep.addColour (position, juce::Colour (argb));

        juce::fillConicalGradient (g, sweep, (float) n, (float) n, 0.0f, 0.0f, 0.0f);
        return disc;
    }
}

//==============================================================================
HRN_ThdSlider::HRN_ThdSlider (HRNqParamsManager& registry, int id)
    : manager (&registry), paramId (id)
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Set before the listeners are registered, so the first value they deliver is fitted to the
    // parameter's range and not to the slider's default one.
    setNormalisableRange (registry.getRangeForId (id));

    // The caption is part of the knob: a press on it works the knob.
    caption.setInterceptsMouseClicks (false, false);

    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setAlwaysOnTop (true);
    // The label lies over the lower part of the knob. If it took the mouse, its appearing would
    // end the hover that made it appear.
    valueLabel.setInterceptsMouseClicks (false, false);

    // Runs only for changes made with a notification, which keeps values coming from the registry
    // from being written back to it.
    onValueChange = [this]
    {
        manager->setParamValue (this, paramId, (float) getValue());
        showValueText();
    };
    onDragStart = [this]
    {
        // Remembers a gesture that has begun but not ended, so the destructor can end it.
        gestureOpen = true;
        manager->beginParamGesture (this, paramId);
    };
    onDragEnd = [this]
    {
        gestureOpen = false;
        manager->endParamGesture (this, paramId);
    };

    valueLabel.onTextChange = [this]
    {
        // Rejected text keeps the current value; either way the label shows the value.
        setValue (getValueFromText (valueLabel.getText()), juce::sendNotificationAsync);
        // setValue() stores the fitted value at once and defers only the notification, so the
        // label already reads the new value here.
        showValueText();
    };
    valueLabel.onEditorHide = [this]
    {
        // A double click can leave the editor open after the mouse has gone; the label then goes
        // with the editor.
        if (! isMouseOver())
            valueLabel.setVisible (false);
    };

    // Registration comes last, because the notifications it asks for use the range, the label and
    // the manager.
    deferToDisplayRefresh (*this, registry);
    registry.addParamListener (this, id, juce::QvParamsManager::notifyOnRegistration);
    registry.addNonAutomatableParamListener (this, quantizeKnobs, juce::QvParamsManager::notifyOnRegistration);
    registry.addNonAutomatableParamListener (this, mouseOverParam, juce::QvParamsManager::notifyOnRegistration);
}

HRN_ThdSlider::~HRN_ThdSlider()
{
    // A knob that goes while held (its window closing under the mouse) ends the
    // host's gesture itself: the framework slider would end it only from its own
    // destructor, after this one has run.
    onDragStart = nullptr;
    // Cleared before the rest of the teardown, so the base class cannot call these lambdas when
    // the members they use are gone.
    onDragEnd = nullptr;
    onValueChange = nullptr;

    if (gestureOpen)
    {
        gestureOpen = false;
        manager->endParamGesture (this, paramId);
    }

    // Each registration of the constructor is undone here; a listener left behind would be called
    // through a dangling pointer.
    manager->removeParamListener (this, paramId);
    manager->removeNonAutomatableParamListener (this, quantizeKnobs);
    manager->removeNonAutomatableParamListener (this, mouseOverParam);
    setLookAndFeel (nullptr);
}

//==============================================================================
void HRN_ThdSlider::setValueTextFunctions (std::function<juce::String (double)> valueToText,
                                           std::function<double (const juce::String&)> textToValue)
{
    textFromValueFunction = std::move (valueToText);
    valueFromTextFunction = std::move (textToValue);
    showValueText();
}

void HRN_ThdSlider::showValueText()
{
    // Set silently: a notification would run onTextChange, which would parse the text and set the
    // value again.
    valueLabel.setText (getTextFromValue (getValue()), juce::dontSendNotification);
}

void HRN_ThdSlider::mouseEnter (const juce::MouseEvent& e)
{
    // The label is not shown directly. nonAutomatableParamValueChanged() shows it when
    // mouseOverParam carries this knob's bit.
    manager->setNonAutomatableParamValue (nullptr, mouseOverParam, HRNq_Slider::getParamBit (paramId));
    QvSlider::mouseEnter (e);
}

void HRN_ThdSlider::mouseExit (const juce::MouseEvent& e)
{
    manager->setNonAutomatableParamValue (nullptr, mouseOverParam, noParamBit);
    QvSlider::mouseExit (e);
}

void HRN_ThdSlider::mouseDown (const juce::MouseEvent& e)
{
    if (! valueLabel.isVisible())
        valueLabel.setVisible (true);

    // The framework slider starts the drag here, which opens the gesture through onDragStart.
    QvSlider::mouseDown (e);
}

// The base class is not called, so a double click opens the editor in place of the framework
// slider's return to a default value.
void HRN_ThdSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    // The editor is a child of the label and would stay hidden with it.
    valueLabel.setVisible (true);
    valueLabel.showEditor();
}

void HRN_ThdSlider::setName (const juce::String& name)
{
    // The caption is a child only while there is a name. Removing one that was not added does
    // nothing.
    caption.setText (name, juce::dontSendNotification);

    if (name.isNotEmpty())
        addAndMakeVisible (caption);
    else
        removeChildComponent (&caption);

    Component::setName (name);
}

//==============================================================================
void HRN_ThdSlider::paramValueChanged (int id, float value)
{
    if (id != paramId)
        return;

    // A snapshot recall or a host sets the value it has again and again: only a
    // new value is drawn.
    const auto before = getValue();
    setValue (value, juce::dontSendNotification);

    // Compares the stored value, not the argument, since setValue() fits it to the range: with a
    // range of -10 to 10, a 12 arriving while the knob is at 10 changes nothing.
    if (getValue() == before)
        return;

    showValueText();
    // A silent setValue() does not reach valueChanged(), so the knob is marked stale here.
    invalidateKnob();
}

void HRN_ThdSlider::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id == mouseOverParam)
    {
        // The value is a set of bits: the label shows when this knob's bit is among them, whatever
        // the others are.
        valueLabel.setVisible (((int) value & HRNq_Slider::getParamBit (paramId)) != 0);
        return;
    }

    if (id != quantizeKnobs)
        return;

    // The range is fetched again when the switch goes on and when it goes off.
    setNormalisableRange (manager->getRangeForId (paramId));

    if ((bool) value)
        setValue (getValue(), juce::sendNotificationAsync);

    showValueText();
    // Drawn again even if the value stays the same, because a new range can move the angle it
    // points to.
    invalidateKnob();
}

void HRN_ThdSlider::valueChanged()
{
    invalidateKnob();
}

//==============================================================================
void HRN_ThdSlider::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto captionHeight = juce::roundToInt (0.15 * h);

    caption.setFont (GuiTheme::calibriFontBold().withHeight (0.15f * (float) h));
    caption.setBounds (0, h - captionHeight, w, captionHeight);
    caption.setColour (juce::Label::textColourId, juce::Colours::white);
    caption.setJustificationType (juce::Justification::centred);

    const auto labelWidth = juce::roundToInt (0.78 * w);
    const auto labelHeight = juce::roundToInt (h / 3.25);
    // The label lives in the parent, hence getX() and getY(). A 100 x 100 knob at the origin gets
    // a 78 x 31 label at (11, 74), ending 5 pixels below the knob.
    valueLabel.setBounds (getX() + juce::roundToInt ((w - labelWidth) * 0.5), getY() + juce::roundToInt (1.05 * h) - labelHeight,
                          labelWidth, labelHeight);

    // renderKnob() computes the same radius, and the two must agree. At 100 x 100 it is 28, so the
    // tip, 1.5 r = 42 from the centre, stays inside the bounds at any angle.
    const auto r = 0.28f * (float) juce::jmin (w, h);
    metalDisc = makeMetalDisc (juce::roundToInt (2.0f * r), r);

    const juce::Point<float> c ((float) w * 0.5f, (float) h * 0.5f);

    // The darker core of the body and the shade over the metal of the cap.
    juce::ColourGradient core (juce::Colour (0xff1a1a1a), c.x, c.y, juce::Colour (0x001a1a1a), 0.4f * r, c.y, true);
    // The radius of a radial gradient is the distance between its two points. At 100 x 100 that is
    // 50 - 11.2 = 38.8, so the core is opaque to about 35 pixels and gone at 38.8.
    core.addColour (0.9, juce::Colour (0xff1a1a1a));
    coreShade = makeShade (w, h, core);
    capShade = makeShade (w, h, juce::ColourGradient (juce::Colours::black, c.x, c.y, juce::Colours::black.withAlpha ((juce::uint8) 0x23),
                                                      0.3f * r, c.y, true));

    // The outlines of the strokes turn with their paths, so they are made once here.
    unturned.body = makeBody (c, r);
    unturned.top = makeTop (c, r);
    juce::PathStrokeType (0.036f * r, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (unturned.bodyOutline, unturned.body);
    juce::PathStrokeType (0.018f * r).createStrokedPath (unturned.topOutline, unturned.top);

    // addPieSegment() appends, so without this each resize would add another pair of highlights.
    unturned.highlights.clear();
    unturned.highlights.addPieSegment (juce::Rectangle<float> (1.56f * r, 1.56f * r).withCentre (c),
                                       1.75f * juce::MathConstants<float>::pi, 1.8f * juce::MathConstants<float>::pi, 0.85f);
    unturned.highlights.addPieSegment (juce::Rectangle<float> (1.44f * r, 1.44f * r).withCentre (c), 5.93761f, 6.031858f, 0.9f);

    invalidateKnob();
}

void HRN_ThdSlider::invalidateKnob()
{
    knobIsStale = true;
    repaint();
}

void HRN_ThdSlider::renderKnob()
{
    // Cleared even when there is no size to draw at; the next resized() sets it again.
    knobIsStale = false;
    const auto w = getWidth();
    const auto h = getHeight();

    if (w <= 0 || h <= 0)
        return;

    // A picture of the right size is reused, but emptied first, or the translucent shadows would
    // grow darker with each drawing.
    if (knobImage.getWidth() != w || knobImage.getHeight() != h)
        knobImage = juce::Image (juce::Image::ARGB, w, h, true);
    else
        knobImage.clear (knobImage.getBounds());

    juce::Graphics g (knobImage);

    const juce::Point<float> c ((float) w * 0.5f, (float) h * 0.5f);
    const auto r = 0.28f * (float) juce::jmin (w, h);
    const auto rotary = getRotaryParameters();
    // The value's share of the range is its share of the arc: with angles of 1.2 pi and 2.8 pi, a
    // value halfway gives 2 pi, straight up.
    const auto angle = rotary.startAngleRadians
                     + (float) valueToProportionOfLength (getValue()) * (rotary.endAngleRadians - rotary.startAngleRadians);
    const auto turn = juce::AffineTransform::rotation (angle, c.x, c.y);

    // Each shape needs a target path of its own, because the result refers to that path and the
    // body and top are still in use while the outlines are turned.
    const auto turned = [&turn] (juce::Path& path, const juce::Path& pointingUp) -> const juce::Path&
    {
        path.clear();
        path.addPath (pointingUp, turn);
        return path;
    };

    const auto& body = turned (turnedBody, unturned.body);
    const auto& top = turned (turnedTop, unturned.top);
    // Not turned: the light stays in place while the knob moves under it.
    const auto& highlights = unturned.highlights;

    const juce::FigmaShadow outer { juce::Colour (0x96000000), (int) (-0.12f * r), (int) (0.12f * r), juce::roundToInt (0.15f * r), 0 };
    const juce::FigmaShadow soft { juce::Colour (0x96000000), 0, 0, juce::roundToInt (0.09f * r), juce::roundToInt (0.0075f * r) };

    // The body: shadow, dark fill, a thin dark band along the pointer, a darker
    // core and the cap's shadow on it.
    outer.drawOuterShadowForPath (g, body);

    {
        // Filling the clip of the body is filling the body, with one edge table for all four.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (body);

        g.setColour (juce::Colour (0xff292a2d));
        g.fillAll();

        juce::ColourGradient band (juce::Colours::transparentWhite, c.x - r, 0.0f, juce::Colours::transparentBlack, c.x + r, 0.0f, false);
        // Only the stretch from 0.455 to 0.545 shows, which is 0.09 of the width 2 r, or about 5
        // pixels for r = 28.
        band.addColour (0.455, juce::Colours::transparentWhite);
        band.addColour (0.5, juce::Colour (0xff141312));
        band.addColour (0.545, juce::Colours::transparentBlack);
        // The gradient is laid out for a knob pointing up, so it takes the same turn as the body
        // to stay along the pointer.
        g.setFillType (juce::FillType (band).transformed (turn));
        g.fillAll();

        g.drawImageAt (coreShade, 0, 0);

        // Drawn inside the body's clip, so the cap's shadow falls on the body and not around it.
        soft.drawOuterShadowForPath (g, top);
    }

    // Drawn after the clip is lifted, as half of the line's width lies outside the body.
    g.setColour (juce::Colours::black);
    g.fillPath (turned (turnedBodyOutline, unturned.bodyOutline));

    // The serrated metal cap.
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (top);
        g.setColour (juce::Colour (0xff292a2d));
        g.fillAll();

        const auto n = metalDisc.getWidth();
        g.drawImageAt (metalDisc, juce::roundToInt (c.x - (float) n * 0.5f), juce::roundToInt (c.y - (float) n * 0.5f));
        // The shade has the size of the whole knob picture, so it lines up with the cap without a
        // transform.
        g.setFillType (juce::FillType (capShade, {}));
        g.fillPath (top);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x61));
    g.fillPath (highlights);

    soft.drawInnerShadowForPath (g, top);
    g.setColour (juce::Colours::black);
    g.fillPath (turned (turnedTopOutline, unturned.topOutline));
}

void HRN_ThdSlider::paint (juce::Graphics& g)
{
    if (knobIsStale)
        renderKnob();

    // Null until the knob has been painted with a size.
    if (knobImage.isValid())
        g.drawImageAt (knobImage, 0, 0);
}
