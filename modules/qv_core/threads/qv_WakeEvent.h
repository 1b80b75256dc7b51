namespace juce
{

/**
    An auto-reset event for one waiting thread whose signal takes no lock, so
    that the audio thread may signal it.

    signal() costs one atomic exchange, plus one system call when the waiting
    thread is asleep on the event; juce::WaitableEvent instead locks a mutex at
    every signal. A signal that comes while nobody waits is kept, and the next
    wait returns at once. Built on a Linux futex.
*/
class QvWakeEvent
{
public:
    QvWakeEvent() = default;

    /** Waits until the event is signalled, and resets it. Only one thread may
        wait at a time. */
    void wait() noexcept;

    /** Wakes the waiting thread, or makes the next wait return at once. Any
        thread; never allocates, locks or blocks. */
    void signal() noexcept;

    /** Forgets a signal that no wait has taken yet. */
    void reset() noexcept;

private:
    enum : int { idle, sleeping, signalled };

    // The futex word: the kernel compares and wakes on its address.
    std::atomic<int> state { idle };
    static_assert (sizeof (std::atomic<int>) == sizeof (int) && std::atomic<int>::is_always_lock_free);

    JUCE_DECLARE_NON_COPYABLE (QvWakeEvent)
};

} // namespace juce
