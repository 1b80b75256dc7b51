/*
 * Shared behaviour of the chart's drag handles: look, picture, placement, value box and audition
 * delay. Registry values set flags, updateVisualState() folds these into one state, and the
 * chart's animation moves three fades towards that state for paintHandle2() to draw. Placement is
 * held back until the ranges and the chart size are usable; updateHandlePosition() in the subclass
 * then decides where the disc goes.
 */
#include "gui/chart/ChartHandle.h"
#include "gui/chart/ChartGeometry.h"
#include "gui/theme/GuiTheme.h"

using namespace ParamData;

namespace
{
    struct VisualState { float ring, picture, disc; };
    // Indexed by visualState, so the row order must match the arithmetic in updateVisualState().
    constexpr VisualState visualStates[] = { { 0.0f, 0.0f, 0.0f }, { 0.0f, 0.8f, 1.0f }, { 1.0f, 1.0f, 1.0f },
                                             { 0.0f, 1.0f, 1.0f }, { 0.0f, 0.5f, 1.0f }, { 0.8f, 0.8f, 1.0f },
                                             { 0.0f, 0.8f, 1.0f } };

    constexpr int auditionDelayMs = 200;
    constexpr int listenedValues[] = { scaleFactor, mouseOverEditor, mouseOverFilter, mouseDragFilter };
}

ChartHandle::ChartHandle (HRNqParamsManager& registry, int band, juce::Colour c, float discSize)
    : paramsManager (registry), bandId (band), colour (c), defaultDiscSize (discSize)
{
}

ChartHandle::~ChartHandle()
{
    // Virtual dispatch stops at this class during destruction, so this leaves only the four lists
    // joined here; a subclass that joins more must leave those in its own destructor.
    updateListeners (false);
    valueBox.reset();
    stopTimer();
}

//==============================================================================
void ChartHandle::updateListeners (bool on)
{
    for (auto id : listenedValues)
    {
        if (on)
            paramsManager.addNonAutomatableParamListener (this, id, juce::QvParamsManager::notifyOnRegistration);
        else
            paramsManager.removeNonAutomatableParamListener (this, id);
    }
}

void ChartHandle::nonAutomatableParamValueChanged (int id, juce::var value)
{
    switch (id)
    {
        case scaleFactor:
            scale = ChartGeometry::scaleFrom (value, scale);
            // The size is derived from the scale 1 size, not the current one, so repeated scale
            // changes don't accumulate.
            setDefaultSize (defaultDiscSize * scale, defaultDiscSize * scale);
            break;

        case mouseOverEditor:
            isOverEditor = (bool) value;
            updateVisualState();
            break;

        case mouseOverFilter:
            // The value is a set of band bits: a band id of 4 is matched by 6 but not by 3.
            isHovered = ((int) value & bandId) != 0;
            updateVisualState();

            if (valueBox != nullptr)
                valueBox->setVisible (isHovered);

            break;

        case mouseDragFilter:
            isPressed = ((int) value & bandId) != 0;
            updateVisualState();
            break;

        default:
            break;
    }
}

void ChartHandle::setChartGainRange (juce::Range<float> range)
{
    chartGainRange = range;

    if (canBePlaced())
        updateHandlePosition();
}

void ChartHandle::setChartFreqRange (juce::Range<float> range)
{
    chartFreqRange = range;

    if (canBePlaced())
        updateHandlePosition();
}

bool ChartHandle::canBePlaced() const noexcept
{
    return ! chartGainRange.isEmpty() && ! chartFreqRange.isEmpty() && chartWidth > 0 && chartHeight > 0;
}

//==============================================================================
void ChartHandle::updateVisualState()
{
    auto state = 0;

    // Pressed wins over hovered, since both can hold during a drag. A bypassed, pressed handle
    // gives 4 + 1 = 5; an engaged, hovered one gives 1 + 2 = 3.
    if (isOverEditor)
        state = (isEngaged ? 1 : 4) + (isPressed ? 1 : isHovered ? 2 : 0);

    // Calling fadeTo() again for the same state would recompute the rates from the current
    // opacities and slow a fade already under way.
    if (state == visualState)
        return;

    visualState = state;
    ring.fadeTo (visualStates[state].ring);
    pictureFade.fadeTo (visualStates[state].picture);
    disc.fadeTo (visualStates[state].disc);
}

void ChartHandle::setHandleEngaged (bool engaged)
{
    isEngaged = engaged;
    updateVisualState();
}

void ChartHandle::performAnimation (double elapsedMs)
{
    ring.advance (elapsedMs);
    pictureFade.advance (elapsedMs);
    disc.advance (elapsedMs);
}

void ChartHandle::onAnimationEnd()
{
    // The pump's last refresh ends the fade without a step, so the remaining distance is covered
    // here.
    ring.finish();
    pictureFade.finish();
    disc.finish();
}

//==============================================================================
void ChartHandle::sizeDisc (float width, float height, int pictureId)
{
    bounds.setSize (width, height);
    // At scale 1 a disc 20 pixels high gives 5 + 10 = 15.
    boxGap = 5.0f * scale + 0.5f * height;

    if (pictureId < 0)
        return;

    // The first handle of an id fixes the picture; later sizes draw it stretched.
    picture = juce::ImageCache::getFromHashCode (pictureId);

    if (picture.isValid())
        return;

    // Twice the disc size leaves detail for high-density displays; the minimum of 1 keeps the
    // image valid when a size rounds to 0.
    const auto w = juce::roundToInt (width), h = juce::roundToInt (height);
    juce::Image image (juce::Image::ARGB, juce::jmax (1, 2 * w), juce::jmax (1, 2 * h), true);

    {
        juce::Graphics g (image);
        const juce::Rectangle<float> area (0.0f, 0.0f, 2.0f * width, 2.0f * height);

        // An opaque base under the colour keeps a translucent colour from letting the curve show
        // through the picture.
        g.setColour (GuiTheme::backgroundColour);
        g.fillEllipse (area);
        g.setColour (colour);
        g.fillEllipse (area);

        // The radial gradient is centred on the doubled image and reaches its left edge: faintly
        // dark in the middle, clear from 0.45 to 0.82 of the radius, then lightening towards the
        // rim.
        juce::ColourGradient shading (juce::Colours::black.withAlpha ((juce::uint8) 0x1a), width, height,
                                      juce::Colours::white.withAlpha ((juce::uint8) 0x66), 0.0f, height, true);
        shading.addColour (0.45, juce::Colours::black.withAlpha ((juce::uint8) 0));
        shading.addColour (0.82, juce::Colours::white.withAlpha ((juce::uint8) 0));

        juce::Path ellipse;
        ellipse.addEllipse (area);
        g.setGradientFill (shading);
        g.fillPath (ellipse);
    }

    juce::ImageCache::addImageToCache (image, pictureId);
    picture = image;
}

void ChartHandle::paintHandle2 (juce::Graphics& g)
{
    const auto s = scale;

    // A handle whose fades stand at 0 (the mouse is not over the window) draws nothing.
    if (disc.alphaByte() != 0)
    {
        g.setColour (GuiTheme::backgroundColour.withAlpha (disc.alphaByte()));
        g.fillEllipse (bounds);
    }

    if (picture.isValid() && pictureFade.value > 0.0f)
    {
        g.setOpacity (juce::jlimit (0.0f, 1.0f, pictureFade.value));
        g.drawImage (picture, bounds, juce::RectanglePlacement::stretchToFit);
        g.setOpacity (1.0f);
    }

    if (ring.value > 0.0f)
    {
        const auto shaped = [this] (float dx, float dy, float dw, float dh)
        {
            return juce::Rectangle<float> (bounds.getX() + dx, bounds.getY() + dy,
                                           juce::jmax (0.0f, bounds.getWidth() + dw),
                                           juce::jmax (0.0f, bounds.getHeight() + dh));
        };

        g.setColour (juce::Colours::white.withAlpha (ring.alphaByte()));
        // On a 20 pixel disc at scale 1 the outline is 21.5 wide and 18.5 high, so its stroke
        // stands 1.5 pixels out at the sides and stays level with the disc at top and bottom.
        g.drawEllipse (shaped (-0.75f * s, 0.75f * s, 1.5f * s, -1.5f * s), 1.5f * s);
        g.setColour (juce::Colours::black.withAlpha (ring.alphaByte()));
        g.drawEllipse (shaped (0.25f * s, 1.75f * s, -0.5f * s, -3.5f * s), 0.5f * s);
    }
}

juce::Rectangle<int> ChartHandle::getPaintedArea (juce::Rectangle<float> discBounds) const
{
    // The rings stand out of the disc by 1.5 times the scale; a pixel more for antialiasing.
    return discBounds.expanded (2.0f * scale + 1.0f).getSmallestIntegerContainer();
}

//==============================================================================
void ChartHandle::placeAround (juce::Point<float> point, bool boxAbove)
{
    if (! canBePlaced())
        return;

    bounds.setCentre (point);

    if (valueBox == nullptr)
        return;

    const auto bw = valueBox->getWidth();
    const auto bh = valueBox->getHeight();

    // The box is centred on the point, then pushed back inside the chart: 60 pixels wide at x 290
    // in a 300 pixel chart, it moves from 260 to 240.
    auto x = juce::roundToInt (point.x - (float) bw / 2.0f);

    if (x < 0)
        x = 0;
    else if (x > chartWidth - bw)
        x = chartWidth - bw;

    const auto over = juce::roundToInt (point.y - boxGap - (float) bh);
    const auto under = juce::roundToInt (point.y + boxGap);
    // The preferred side is used only if the box fits there. With the point at y 40, a gap of 15
    // and a box 30 high, above would be -5, so the box goes below at 55.
    const auto y = boxAbove ? (over > 0 ? over : under)
                            : (under < chartHeight - bh ? under : over);

    valueBox->setTopLeftPosition (x, y);
}

float ChartHandle::valueOf (int paramId) const
{
    return paramsManager.getParamValue (paramId);
}

bool ChartHandle::isValueBoxBeingEdited() const
{
    return valueBox != nullptr && valueBox->isBeingEdited();
}

bool ChartHandle::openLineEditorAt (const juce::MouseEvent& event)
{
    if (valueBox == nullptr || ! valueBox->isShowing())
        return false;

    // The event must be relative to the value box's parent, because only the box's own offset is
    // added to the line bounds.
    const auto at = event.getPosition();

    for (auto* line : valueBox->lines)
    {
        if (line->getBounds().translated (valueBox->getX(), valueBox->getY()).contains (at))
        {
            line->showEditor();
            return true;
        }
    }

    return false;
}

//==============================================================================
void ChartHandle::startFilterAudition (AuditionFilterId id)
{
    if ((bool) paramsManager.getNonAutomatableParamValue (auditingOption))
        paramsManager.setNonAutomatableParamValue (this, filterAudition, (int) id);
}

void ChartHandle::startAuditionDelay()
{
    // A delay already running is left alone, so repeated calls during a drag can't postpone the
    // audition.
    if ((bool) paramsManager.getNonAutomatableParamValue (auditingOption) && ! isTimerRunning())
        startTimer (auditionDelayMs);
}

void ChartHandle::endAudition()
{
    // The timer stops first so that a pending delay can't start an audition after the 0 is
    // written. The write doesn't depend on the option, so an audition also ends if the option was
    // switched off meanwhile.
    stopTimer();
    paramsManager.setNonAutomatableParamValue (this, filterAudition, 0);
}

void ChartHandle::timerCallback()
{
    // A JUCE timer repeats until stopped, so this makes it fire once. startFilterAudition() reads
    // the option again, so switching it off during the delay prevents the audition.
    stopTimer();
    startFilterAudition (auditionId);
}
