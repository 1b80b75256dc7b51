namespace juce
{

/**
    The three functions the platform calls back, each with the device layer or
    one of its devices as context. They run on the HID thread, inside a slice.
*/
class HidIOAccessor
{
public:
    /** A matching device arrived (context: the HidManager). */
    static void Handle_DeviceMatchingCallback (void* context, int result, void* sender, HidPlatform::DeviceRef device);

    /** A matching device went away (context: the HidManager). */
    static void Handle_RemovalCallback (void* context, int result, void* sender, HidPlatform::DeviceRef device);

    /** An input report of an open device (context: its HidDevice). */
    static void Handle_InputReportCallback (void* context, int result, void* sender, HidPlatform::ReportType type,
                                            uint32 reportId, uint8* report, long length);
};

} // namespace juce
