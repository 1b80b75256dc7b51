/*
 * Moves a filter's disc along the frequency axis and reports its frequency to the registry. A drag
 * opens a gesture, sends clipped frequencies as messages while the mouse moves, and ends with a
 * snapped one before the gesture closes. Values coming back from the registry set the disc's place
 * and engaged look, but the frequency is ignored during a drag.
 */
#include "gui/chart/DigitalFilterHandle.h"
#include "gui/chart/ChartGeometry.h"

using namespace ParamData;

DigitalFilterHandle::DigitalFilterHandle (HRNqParamsManager& registry, FilterHandleId band, juce::Colour c,
                                          juce::Point<float>& point, const Band& description,
                                          std::unique_ptr<ChartTextBox> box)
    : ChartHandle (registry, band, c, 12.0f),
      handlePoint (&point)
{
    // Inside a constructor this virtual call runs this class's own version, even for a derived
    // handle.
    setDefaultSize (defaultDiscSize, defaultDiscSize);
    valueBox = std::move (box);
    dragMessageId = description.dragMessageId;
    freqParamId = description.freqParamId;
    engageParamId = description.engageParamId;
    freqLimits = description.freqLimits;
    auditionId = description.auditionId;
}

void DigitalFilterHandle::setDefaultSize (float width, float height)
{
    sizeDisc (width, height, digitalFilterPictureId);
}

//==============================================================================
void DigitalFilterHandle::setHandleFreq (const float& frequency)
{
    // While dragged, the disc follows the mouse, not the value sent back.
    if (frequency == handleFreq || isDragging)
        return;

    handleFreq = frequency;
    updateHandlePosition();
}

void DigitalFilterHandle::updateEngagedLook (float filterState)
{
    // The disc looks engaged when both the main engage switch and the band's own filter state are
    // on.
    isEngaged = ChartGeometry::positionOf (valueOf (engage)) != 0
             && HRNqParamsManager::getIdFromChoiceValue (engageParamId, filterState) != 0;
    updateVisualState();
}

void DigitalFilterHandle::setHandleCurv (const float& curve)
{
    updateEngagedLook (curve);
}

// Unlike setHandleFreq, this takes the frequency even when it is unchanged or a drag is open.
void DigitalFilterHandle::recallPositionForAllParams (const float& frequency, const float&, const float& curve)
{
    handleFreq = frequency;
    updateEngagedLook (curve);
    updateHandlePosition();
}

void DigitalFilterHandle::updateHandlePosition()
{
    placeAround (*handlePoint, true);
}

//==============================================================================
void DigitalFilterHandle::sendDragMessage()
{
    // The frequency leaves as a message; this class does not write freqParamId itself.
    paramsManager.setNonAutomatableParamValue (this, dragMessageId, (double) handleFreq);
}

void DigitalFilterHandle::performDragging (const juce::Point<float>& centre)
{
    // The centre's x alone counts, so moving the mouse up or down has no effect.
    const auto f = ChartGeometry::frequencyAtX (chartFreqRange, (double) centre.x, chartWidth);
    handleFreq = (float) freqLimits.clipValue (f);
    sendDragMessage();
    updateHandlePosition();
}

void DigitalFilterHandle::performDragStart()
{
    paramsManager.beginParamGesture (nullptr, freqParamId);
    handleFreq = valueOf (freqParamId);
    sendDragMessage();
    updateHandlePosition();
    startAuditionDelay();
}

void DigitalFilterHandle::performDragEnd()
{
    // Snapped before the last message, so the final value is legal and still falls inside the
    // gesture.
    handleFreq = (float) paramsManager.getRangeForId (freqParamId).snapToLegalValue ((double) handleFreq);
    sendDragMessage();
    paramsManager.endParamGesture (nullptr, freqParamId);
    updateHandlePosition();
    endAudition();
}

void DigitalFilterHandle::doubleClicked (const juce::MouseEvent& event)
{
    cancelAuditionDelay();

    if (openLineEditorAt (event))
        return;

    // A state of 0 switches to 1; both on states, 1 and 2, switch to 0.
    const auto switchedOn = valueOf (engageParamId) == 0.0f;

    paramsManager.beginParamGesture (nullptr, engageParamId);
    paramsManager.setParamValue (nullptr, engageParamId, switchedOn ? 1.0f : 0.0f);
    paramsManager.endParamGesture (nullptr, engageParamId);
}
