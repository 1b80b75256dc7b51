/*
 * Turns mouse movement on one equaliser band's disc into a frequency and a knob value, and follows
 * values sent back to it. A drag converts pixels to hertz and dB, runs the dB through the band's
 * fitted function to get the knob value, and sends both in one message; the disc is then placed at
 * the point shared with the part node. handleGain therefore holds a knob value, not dB. The wheel
 * sends no drag message and writes the curve parameter directly, in a gesture of its own.
 */
#include "gui/chart/VarnelHandle.h"
#include "gui/chart/ChartGeometry.h"

using namespace ParamData;

namespace
{
    /** A fifth-order polynomial with its powers formed in single precision and
        its terms summed in double precision, as the fits were made. */
    float polynomial (float x, const double (&c)[6])
    {
        const auto x2 = x * x;
        const auto x3 = x2 * x;
        const auto x4 = x2 * x2;
        const auto x5 = x4 * x;

        // Coefficients run from the fifth power down to the constant, so c[5] is the result at x =
        // 0.
        return (float) (c[0] * x5 + c[1] * x4 + c[2] * x3 + c[3] * x2 + c[4] * x + c[5]);
    }
}

//==============================================================================
float VarnelHandle::hiBoostKnobFit (float d, float curve)
{
    const auto t = curve * 167.0f / 10.0f * 78.0f + 1.0f;
    const auto a = std::pow (10.0f, (d - 41.958f) / 20.0f);
    const auto k = (float) (175.0 / (double) a - 1925.0 - 20002.0);
    const auto b = t + 100.0f;
    // The larger root of y² + k·y + b·k = 0 is y = 78x + 1, with x the knob on a scale of 0 to
    // 255. For 10 dB and curve 0, k is about -14994, x about 193.5 and the returned knob value
    // about 7.6.
    const auto discriminant = (k - 4.0f * b) * k;

    // A level just below 0 dB can make k small and positive, and the square root would not be a
    // number. Deeper cuts give a negative x instead; both end at knob 0.
    if (discriminant < 0.0f)
        return 0.0f;

    const auto x = ((k - std::sqrt (discriminant)) * -0.5f - 1.0f) / 78.0f;

    if (x < 0.0f)
        return 0.0f;

    return juce::jmin (x, 255.0f) * 10.0f / 255.0f;
}

float VarnelHandle::hiCutKnobFit (float d, float)
{
    // The logarithm below gives about 0.41 at 0 dB, so a straight line through zero covers the
    // last tenth of a dB. At -0.1 dB the two nearly meet, at 0.64 and 0.61.
    if (d > -0.1f)
        return -d * 6.38f;

    return 10.7845f * std::log10 ((-d + 2.24253f) * 0.486281f);
}

float VarnelHandle::loBoostKnobFit (float d, float)
{
    static constexpr double low[] = { 0.000270344, -0.00231583, 0.018768, 0.197506, 2.77105, -0.0659709 };
    static constexpr double high[] = { 0.0174244, -1.08019, 26.7611, -330.733, 2041.49, -4967.06 };

    // The polynomials give tenths of a knob unit: 10 dB takes the low fit, which sums to about
    // 70.0, and returns 7.0.
    return 0.1f * polynomial (d, d <= 10.495f ? low : high);
}

float VarnelHandle::loCutKnobFit (float d, float)
{
    static constexpr double low[] = { -0.0000522798, 0.00198664, -0.00760372, 0.276758, 3.39323, 0.153589 };
    static constexpr double high[] = { -0.00192271, 0.138451, -3.94324, 55.5949, -385.29, 1121.87 };

    // The fit takes the depth of the cut as a positive number: -10 dB becomes 10 and returns about
    // 6.9.
    const auto c = -d;
    return 0.1f * polynomial (c, c <= 10.822f ? low : high);
}

//==============================================================================
VarnelHandle::VarnelHandle (HRNqParamsManager& registry, FilterHandleId bandBit, juce::Colour c,
                            juce::Point<float>& point, const Band& description, std::unique_ptr<ChartTextBox> box)
    : ChartHandle (registry, bandBit, c, 16.0f),
      handlePoint (&point),
      bandDescription (description)
{
    // Needs bandDescription already initialised, since the size is set together with its
    // pictureId.
    setDefaultSize (defaultDiscSize, defaultDiscSize);
    valueBox = std::move (box);
    dragMessageId = bandDescription.dragMessageId;
    freqParamId = bandDescription.freqParamId;
    gainParamId = bandDescription.gainParamId;
    curveParamId = bandDescription.curveParamId;
    freqLimits = bandDescription.freqLimits;
    gainLimits = bandDescription.gainLimits;
    hitOffset = bandDescription.hitOffset;
    auditionId = bandDescription.auditionId;

    if (hasCurve())
        curveRange = paramsManager.getRangeForId (curveParamId);
}

void VarnelHandle::setDefaultSize (float width, float height)
{
    sizeDisc (width, height, bandDescription.pictureId);
}

//==============================================================================
void VarnelHandle::setHandleFreq (const float& frequency)
{
    if (frequency == lastReceivedFreq)
        return;

    // Recorded even during a drag, so the same value repeated afterwards is ignored;
    // performDragEnd has to leave handleFreq on a switch position by itself.
    lastReceivedFreq = frequency;

    // While dragged, the disc follows the mouse, not the quantised value sent back.
    if (! isDragging)
    {
        handleFreq = frequency;
        updateHandlePosition();
    }
}

void VarnelHandle::setHandleGain (const float& gain)
{
    if (gain == handleGain || isDragging)
        return;

    handleGain = gain;
    updateHandlePosition();
}

void VarnelHandle::setHandleCurv (const float& curve)
{
    if (! hasCurve() || curve == handleCurv)
        return;

    handleCurv = curve;
    updateHandlePosition();
}

void VarnelHandle::recallPositionForAllParams (const float& frequency, const float& gain, const float& curve)
{
    // Unlike the single setters, this takes the values even during a drag and places the disc once
    // for all of them.
    handleFreq = frequency;
    lastReceivedFreq = frequency;
    handleGain = gain;

    if (hasCurve())
        handleCurv = curve;

    updateHandlePosition();
}

void VarnelHandle::updateHandlePosition()
{
    // Neither handleFreq nor handleGain is read here: the disc goes wherever the shared point
    // lies, so that point must be up to date first.
    placeAround (*handlePoint, bandDescription.boxAbove);
}

//==============================================================================
void VarnelHandle::sendDragMessage()
{
    // The order is part of the message: frequency, knob value, then the curve only for a band that
    // has one.
    juce::Array<juce::var> message { (double) handleFreq, (double) handleGain };

    if (hasCurve())
        message.add ((double) handleCurv);

    paramsManager.setNonAutomatableParamValue (this, dragMessageId, message);
}

std::vector<int> VarnelHandle::gestureIds() const
{
    // HI BOOST CURVE travels in every HI BOOST drag message, so it is inside a gesture too.
    if (hasCurve())
        return { freqParamId, gainParamId, curveParamId };

    return { freqParamId, gainParamId };
}

void VarnelHandle::performDragging (const juce::Point<float>& centre)
{
    const auto f = ChartGeometry::frequencyAtX (chartFreqRange, (double) centre.x, chartWidth);
    handleFreq = (float) freqLimits.clipValue (f);

    // The top edge is the range's upper end and y grows downwards: with -20 to 20 dB over 400
    // pixels, y = 100 gives 10 dB.
    const auto level = (double) chartGainRange.getEnd()
                     - (double) chartGainRange.getLength() * (double) centre.y / (double) chartHeight;
    handleGain = bandDescription.knobFit ((float) gainLimits.clipValue (level), handleCurv);

    sendDragMessage();
    updateHandlePosition();
}

void VarnelHandle::performDragStart()
{
    // Opened before the first message, so that every change the drag makes falls inside a gesture.
    for (auto id : gestureIds())
        paramsManager.beginParamGesture (nullptr, id);

    // The drag starts from the registry's values, not from what the handle last held; the
    // frequency parameter stores a switch position, which is turned into hertz.
    handleFreq = ChartGeometry::frequencyOfPosition (freqParamId, (int) valueOf (freqParamId));
    handleGain = valueOf (gainParamId);

    if (hasCurve())
        handleCurv = valueOf (curveParamId);

    sendDragMessage();
    updateHandlePosition();
    startAuditionDelay();
}

void VarnelHandle::performDragEnd()
{
    // Hertz to the switch position and back leaves handleFreq on a frequency the band really has;
    // during the drag it was only clipped to the limits.
    const auto position = HRNqParamsManager::getIdFromChoiceValue (freqParamId, handleFreq);
    handleFreq = ChartGeometry::frequencyOfPosition (freqParamId, position);
    handleGain = (float) paramsManager.getRangeForId (gainParamId).snapToLegalValue ((double) handleGain);

    if (hasCurve())
        handleCurv = (float) paramsManager.getRangeForId (curveParamId).snapToLegalValue ((double) handleCurv);

    sendDragMessage();

    for (auto id : gestureIds())
        paramsManager.endParamGesture (nullptr, id);

    updateHandlePosition();
    endAudition();
}

void VarnelHandle::doubleClicked (const juce::MouseEvent& event)
{
    openLineEditorAt (event);
}

void VarnelHandle::wheelMoved (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (! hasCurve())
        return;

    // One wheel movement can reach the handle more than once.
    const auto time = event.eventTime.toMilliseconds();

    if (time == lastWheelTime)
        return;

    lastWheelTime = time;

    // "QUANTIZE KNOBS" may have changed since the handle was made.
    curveRange = paramsManager.getRangeForId (curveParamId);
    const auto current = (double) valueOf (curveParamId);
    auto delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? wheel.deltaX : wheel.deltaY;

    if (delta == 0.0f)
        return;

    if (wheel.isReversed)
        delta = -delta;

    const auto upwards = delta > 0.0f;
    const auto position = juce::jlimit (0.0, 1.0, curveRange.convertTo0to1 (current) + 0.15 * (double) delta);
    // The wheel moves 0.15 of the range per unit of delta, but at least one interval. On a linear
    // range of 0 to 10 with interval 0.1, a delta of 0.2 moves 5.0 to 5.3, while 0.01 still moves
    // it to 5.1.
    const auto step = juce::jmax (std::abs (curveRange.convertFrom0to1 (position) - current), curveRange.interval);
    auto next = curveRange.snapToLegalValue (upwards ? current + step : current - step);

    // On the unit's positions a short step can snap back where it was: the
    // wheel still reaches the next position.
    if (upwards ? next <= current : next >= current)
        next = HRNqParamsManager::getAdjacentValue (curveRange, current, upwards);

    // At an end there is nothing to change, and so no gesture to report.
    if ((float) next == (float) current)
        return;

    paramsManager.beginParamGesture (nullptr, curveParamId);
    paramsManager.setParamValue (nullptr, curveParamId, (float) next);
    paramsManager.endParamGesture (nullptr, curveParamId);
}
