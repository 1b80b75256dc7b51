/*
 * Keeps a device's platform reference and an ordered list of listeners, in which null and repeated
 * pointers are not stored.
 */
namespace juce
{

HidDevice::HidDevice (HidManager& ownerManager, HidPlatform::DeviceRef device)
    : owner (ownerManager)
{
    devStruct.device = device;
}

void HidDevice::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void HidDevice::removeListener (Listener* listener)
{
    listeners.removeAllInstancesOf (listener);
}

} // namespace juce
