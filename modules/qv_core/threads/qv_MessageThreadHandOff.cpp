namespace juce
{

QvMessageThreadHandOff::QvMessageThreadHandOff()
{
    startTimer (intervalMs);
}

QvMessageThreadHandOff::~QvMessageThreadHandOff()
{
    stopTimer();
}

void QvMessageThreadHandOff::addClient (Client& client)
{
    const ScopedLock sl (clientLock);
    clients.addIfNotAlreadyThere (&client);
}

void QvMessageThreadHandOff::removeClient (Client& client)
{
    const ScopedLock sl (clientLock);
    clients.removeAllInstancesOf (&client);
}

namespace
{
    thread_local int deliveryDepth = 0;
}

bool QvMessageThreadHandOff::isDelivering() noexcept
{
    return deliveryDepth > 0;
}

void QvMessageThreadHandOff::deliverAll()
{
    struct DeliveryScope
    {
        DeliveryScope() noexcept    { ++deliveryDepth; }
        ~DeliveryScope()            { --deliveryDepth; }
    };

    const DeliveryScope scope;

    // The lock is held while clients are told, so none can be removed (and then
    // destroyed) by another thread meanwhile. A delivery may add or remove
    // clients itself: the length is read again each time.
    const ScopedLock sl (clientLock);

    for (int i = 0; i < clients.size(); ++i)
    {
        auto* client = clients.getUnchecked (i);

        // Cleared before the delivery reads the value, so a write that lands
        // meanwhile raises the flag again and is delivered next time.
        if (client->pending.exchange (false, std::memory_order_acq_rel))
            client->deliverPending();
    }
}

void QvMessageThreadHandOff::timerCallback()
{
    deliverAll();
}

} // namespace juce
