/*
 * A written value waits in a member guarded by a spin lock until the async update runs on the
 * message thread, which copies it out and compares it with the registry's value before storing it
 * there.
 */
namespace juce
{

namespace
{
    struct SpinLockGuard
    {
        explicit SpinLockGuard (std::atomic<bool>& l) noexcept : flag (l)
        {
            while (flag.exchange (true, std::memory_order_acquire))
                std::this_thread::yield();
        }

        ~SpinLockGuard() noexcept { flag.store (false, std::memory_order_release); }

        std::atomic<bool>& flag;
    };
}

ThreadBarierNonAutomatableParameter::ThreadBarierNonAutomatableParameter (QvParamsManager& registry, int nonAutomatableId)
    : owner (&registry), id (nonAutomatableId)
{
}

ThreadBarierNonAutomatableParameter::~ThreadBarierNonAutomatableParameter()
{
    // A delivery still queued would otherwise reach a destroyed object.
    cancelPendingUpdate();
}

void ThreadBarierNonAutomatableParameter::setValue (const var& newValue)
{
    // Cancelling first means the delivery that follows always carries this value.
    cancelPendingUpdate();

    {
        const SpinLockGuard guard (lock);
        value = newValue;
    }

    triggerAsyncUpdate();
}

void ThreadBarierNonAutomatableParameter::handleAsyncUpdate()
{
    var copy;

    {
        const SpinLockGuard guard (lock);
        copy = value;
    }

    // If the registry holds 3 and 5 then 3 are written before the update runs, nothing is
    // delivered.
    if (owner->getNonAutomatableParamValue (id) == copy)
        return;

    // The null source excludes no listener.
    owner->setNonAutomatableParamValue (nullptr, id, copy);
}

} // namespace juce
