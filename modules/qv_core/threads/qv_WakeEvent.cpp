namespace juce
{

namespace
{
    /** Sleeps while the word holds expected. */
    void futexWait (std::atomic<int>& word, int expected) noexcept
    {
        syscall (SYS_futex, reinterpret_cast<int*> (&word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
    }

    void futexWakeOne (std::atomic<int>& word) noexcept
    {
        syscall (SYS_futex, reinterpret_cast<int*> (&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    }
}

void QvWakeEvent::wait() noexcept
{
    auto expected = (int) idle;

    // With a single waiter the word is idle or signalled here: a signal that
    // came first is taken at once.
    if (state.compare_exchange_strong (expected, sleeping))
    {
        // The kernel sleeps only while the word still says sleeping, so a
        // signal between the look and the sleep is not lost; other returns
        // (interruptions, spurious wake-ups) look again.
        while (state.load() == sleeping)
            futexWait (state, sleeping);
    }

    state = idle;
}

void QvWakeEvent::signal() noexcept
{
    if (state.exchange (signalled) == sleeping)
        futexWakeOne (state);
}

void QvWakeEvent::reset() noexcept
{
    auto expected = (int) signalled;
    state.compare_exchange_strong (expected, idle);
}

} // namespace juce
