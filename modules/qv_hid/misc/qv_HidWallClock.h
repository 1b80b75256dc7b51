namespace juce
{

/**
    The wall clock of the unit link, in milliseconds: the keep-alive rhythm and
    the length of front-panel gestures are measured with it. Tests may put
    their own clock in its place.
*/
struct HidWallClock
{
    using Source = int64 (*)();

    /** Milliseconds since 1970 (or the installed source's idea of now). */
    static int64 now();

    /** Installs another source of time; null restores the system clock. */
    static void setSource (Source source) noexcept;
};

} // namespace juce
