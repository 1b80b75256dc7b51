namespace juce
{

HwParameter::HwParameter (QvParamsManager& params, int paramId, ToPhysical physical, ToUnit unit, FrameWriter writer)
    : registry (params),
      id (paramId),
      toPhysical (std::move (physical)),
      toUnit (std::move (unit)),
      writeFrame (std::move (writer))
{
}

void HwParameter::setValueToSend (int unitValue) noexcept
{
    // The value first, then the flag: the HID thread clears the flag before it
    // reads the value, so a frame never carries an older value than the one
    // that raised the flag.
    valueToSend.store (unitValue);
    dirty.store (true);
}

bool HwParameter::shouldUpdate (char* frame)
{
    if (! dirty.exchange (false))
        return false;

    sendValue (frame);
    return true;
}

void HwParameter::forcedUpdate (char* frame)
{
    dirty.store (false);
    sendValue (frame);
}

void HwParameter::sendValue (char* frame)
{
    const auto value = valueToSend.load();

    if (writeFrame)
        writeFrame (frame, value);

    pendingValue.store (value);
    startConfirmationTimer();
}

void HwParameter::checkAndSendHidChanges (int hardwareValue)
{
    if (hardwareValue == lastHardwareValue.load())
        return;

    auto pending = pendingValue.load();

    if (pending == -1)
    {
        lastHardwareValue.store (hardwareValue);
        receivedValue.store (hardwareValue);
        hardwareValueReceived();
    }
    else if (hardwareValue == pending)
    {
        stopConfirmationTimer();
        lastHardwareValue.store (hardwareValue);
        pendingValue.compare_exchange_strong (pending, -1);
    }
}

void HwParameter::confirmationTimerExpired()
{
    auto pending = pendingValue.load();

    if (pending == -1)
    {
        stopConfirmationTimer();
        return;
    }

    if (pending == lastHardwareValue.load())
    {
        // The unit already shows it, so no changed byte will ever confirm it.
        // A value set since the last frame stays dirty and still goes out.
        stopConfirmationTimer();
        pendingValue.compare_exchange_strong (pending, -1);
        return;
    }

    if (! dirty.load())
    {
        valueToSend.store (pending);
        dirty.store (true);
    }
}

} // namespace juce
