/*
 * Queues the registry's current value for the unit and then listens for changes, while changes
 * made on the unit return to the registry through the async update.
 */
namespace juce
{

HidNonAutomatableParameter::HidNonAutomatableParameter (QvParamsManager& params, int paramId,
                                                        ToPhysical physical, ToUnit unit, FrameWriter writer)
    : HwParameter (params, paramId, std::move (physical), std::move (unit), std::move (writer))
{
    const auto known = id >= 0 && id < registry.getNumNonAutomatableParams();
    // An id outside the registry's range queues -1, meaning no unit value.
    setValueToSend (known ? toUnit ((float) (double) registry.getNonAutomatableParamValue (id)) : -1);
    registry.addNonAutomatableParamListener (this, id, QvParamsManager::registerSilently);
}

HidNonAutomatableParameter::~HidNonAutomatableParameter()
{
    registry.removeNonAutomatableParamListener (this, id);
    stopTimer();
    cancelPendingUpdate();
}

void HidNonAutomatableParameter::nonAutomatableParamValueChanged (int, var value)
{
    // The type is compared too because var equality converts: an int 1 equals a double 1.0 but is
    // still sent.
    if (value.hasSameTypeAs (lastValue) && value == lastValue)
        return;

    lastValue = value;
    setValueToSend (toUnit ((float) (double) value));
}

void HidNonAutomatableParameter::handleAsyncUpdate()
{
    lastValue = (double) toPhysical (getReceivedValue());
    registry.setNonAutomatableParamValue (this, id, lastValue);
}

} // namespace juce
