namespace juce
{

/**
    Carries changes made on any thread, the audio thread included, to the
    message thread without locks, allocation or posted messages on the writer's
    side.

    A writer stores its value where its client keeps it (an atomic) and calls the
    client's requestDelivery(), which only raises the client's flag. A timer on
    the message thread looks at every client's flag every intervalMs
    milliseconds and calls deliverPending() on each client whose flag was up, so
    any number of requests between two looks end in one delivery.

    One hand-off serves the whole process (share it with a
    SharedResourcePointer), so many instances cost one timer. Clients may be
    added and removed on any thread but the audio thread: the client list has
    a lock, which writers never touch. A client must be removed before it is
    destroyed.
*/
class QvMessageThreadHandOff : private Timer
{
public:
    /** Something whose value other threads write and the message thread takes over. */
    class Client
    {
    public:
        virtual ~Client() = default;

        /** Any thread, lock-free and wait-free: asks for one deliverPending() call on the message thread. */
        void requestDelivery() noexcept             { pending.store (true, std::memory_order_release); }

        /** True while a requested delivery has not run yet. */
        bool isDeliveryPending() const noexcept     { return pending.load (std::memory_order_acquire); }

    protected:
        /** Message thread: takes over what the writers stored since the last delivery. */
        virtual void deliverPending() = 0;

    private:
        friend class QvMessageThreadHandOff;
        std::atomic<bool> pending { false };
    };

    /** Milliseconds between two looks at the flags. */
    static constexpr int intervalMs = 10;

    /** Starts looking at the flags. */
    QvMessageThreadHandOff();
    ~QvMessageThreadHandOff() override;

    /** Adds a client; adding one twice has no further effect. A request it made
        before being added is delivered at the next look. */
    void addClient (Client& client);

    /** Removes a client; a delivery it still waits for never comes. */
    void removeClient (Client& client);

    /** Message thread: delivers every pending request now. */
    void deliverAll();

    /** True on the calling thread while it is inside deliverAll(). Many values
        arrive together then (a host automating several parameters), so a
        listener with costly work can do it once after the delivery rather than
        once per value. */
    static bool isDelivering() noexcept;

private:
    void timerCallback() override;

    CriticalSection clientLock;
    Array<Client*> clients;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvMessageThreadHandOff)
};

} // namespace juce
