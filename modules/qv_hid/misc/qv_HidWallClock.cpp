/*
 * Reads an installed source through an atomic pointer, otherwise the system's calendar time, which
 * can jump when that is set.
 */
namespace juce
{

namespace
{
    std::atomic<HidWallClock::Source> wallClockSource { nullptr };
}

int64 HidWallClock::now()
{
    if (auto source = wallClockSource.load (std::memory_order_acquire))
        return source();

    return Time::currentTimeMillis();
}

void HidWallClock::setSource (Source source) noexcept
{
    wallClockSource.store (source, std::memory_order_release);
}

} // namespace juce
