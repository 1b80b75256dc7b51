namespace juce
{

/**
    The clock of the unit link, in milliseconds: the keep-alive rhythm and the
    length of front-panel gestures are measured with it. It counts from an
    arbitrary start and never jumps, so setting the system's clock cannot stop
    keep-alive frames or stretch a gesture. Tests may put their own clock in its
    place.
*/
struct HidClock
{
    using Source = int64 (*)();

    /** Milliseconds of a monotonic clock (or the installed source's idea of now). */
    static int64 now();

    /** Installs another source of time; null restores the system's monotonic clock. */
    static void setSource (Source source) noexcept;
};

} // namespace juce
