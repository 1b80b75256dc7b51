/*
 * Maps two filter parameters onto one three-position switch, in both directions. Registry changes
 * arrive in paramValueChanged, which works out the position to show; user steps arrive in
 * writePosition and go out through sendToPM.
 */
#include "gui/controls/DSP_SlopeSwitch.h"
#include "core/HRNqParamsManager.h"

DSP_SlopeSwitch::DSP_SlopeSwitch (const size_t& numButtons, const size_t& numPositions)
    : HRNq_Switch (numButtons, numPositions)
{
}

DSP_SlopeSwitch::~DSP_SlopeSwitch()
{
    if (paramsManager != nullptr && juce::isPositiveAndBelow (slopeParamId, paramsManager->getNumParams()))
        paramsManager->removeParamListener (this, slopeParamId);
}

void DSP_SlopeSwitch::defineSlopeParams (HRNqParamsManager& manager, int engageId, int slopeId)
{
    // Stored first, because registration can call paramValueChanged, which reads it.
    slopeParamId = slopeId;
    defineButtonParam (manager, engageId);
    manager.addParamListener (this, slopeId, juce::QvParamsManager::notifyOnRegistration);
}

void DSP_SlopeSwitch::paramValueChanged (int id, float)
{
    if (paramsManager == nullptr || (id != paramId && id != slopeParamId))
        return;

    // The position comes from both registry values, not from the one passed in: ENGAGE off shows 0
    // whatever SLOPE holds.
    const auto engaged = juce::isPositiveAndBelow (paramId, paramsManager->getNumParams())
                      && paramsManager->getParamValue (paramId) > 0.5f;
    const auto hasSlope = juce::isPositiveAndBelow (slopeParamId, paramsManager->getNumParams());
    const auto shown = ! engaged ? 0 : ! hasSlope ? 1 : paramsManager->getParamValue (slopeParamId) > 0.5f ? 2 : 1;

    if (shown != position)
        updateCurrentState (shown);
}

void DSP_SlopeSwitch::writePosition()
{
    sendToPM();
}

void DSP_SlopeSwitch::sendToPM()
{
    if (paramsManager == nullptr)
        return;

    // A copy is needed: going from off to 2, writing ENGAGE while SLOPE is still 0 can call
    // paramValueChanged and set position to 1.
    const int current = position;
    const auto engage = current == 0 ? 0.0f : 1.0f;

    if (paramsManager->getParamValue (paramId) != engage)
        writeParam (paramId, engage);

    if (current == 0 || ! juce::isPositiveAndBelow (slopeParamId, paramsManager->getNumParams()))
        return;

    const auto slope = current == 2 ? 1.0f : 0.0f;

    if (paramsManager->getParamValue (slopeParamId) != slope)
        writeParam (slopeParamId, slope);
}
