/*
 * Time is read through one atomic function pointer, so a replacement source takes effect without
 * locking the threads that ask.
 */
namespace juce
{

namespace
{
    std::atomic<HidClock::Source> clockSource { nullptr };
}

int64 HidClock::now()
{
    if (auto source = clockSource.load (std::memory_order_acquire))
        return source();

    return (int64) Time::getMillisecondCounterHiRes();
}

void HidClock::setSource (Source source) noexcept
{
    clockSource.store (source, std::memory_order_release);
}

} // namespace juce
