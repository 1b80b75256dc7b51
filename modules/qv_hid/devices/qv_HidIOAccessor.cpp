/*
 * Turns the platform's plain function callbacks into method calls on the object behind context:
 * arrivals and removals go to the HidManager, reports through their HidDevice to its owner.
 */
namespace juce
{

void HidIOAccessor::Handle_DeviceMatchingCallback (void* context, int result, void*, HidPlatform::DeviceRef device)
{
    if (result == HidPlatform::success && context != nullptr)
        static_cast<HidManager*> (context)->deviceArrived (device);
}

void HidIOAccessor::Handle_RemovalCallback (void* context, int result, void*, HidPlatform::DeviceRef device)
{
    if (result == HidPlatform::success && context != nullptr)
        static_cast<HidManager*> (context)->deviceRemoved (device);
}

void HidIOAccessor::Handle_InputReportCallback (void* context, int, void*, HidPlatform::ReportType type,
                                                uint32, uint8* report, long length)
{
    // Reports are passed on as they come; deliverInputReport() drops those of another type or
    // length.
    if (auto* device = static_cast<HidDevice*> (context))
        device->getOwner().deliverInputReport (*device, type, report, length);
}

} // namespace juce
