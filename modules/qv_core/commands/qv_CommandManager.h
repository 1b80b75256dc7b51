namespace juce
{

/**
    Queues commands and delivers them one per turn of the message loop, offering
    each to the listeners from the last registered to the first until one
    consumes it; what nobody consumes goes to commandFallback.
*/
class CommandManager
{
public:
    CommandManager();
    virtual ~CommandManager();

    /** Takes the command and delivers it later on the message thread; never synchronous. */
    void sendCommand (std::unique_ptr<QvCommand> command);

    /** Appends a listener unless it is null or already registered. */
    void addCommandListener (CommandListener* listener);

    /** Removes the listener if it is registered. */
    void removeCommandListener (CommandListener* listener);

    /** Receives every command no listener consumed. The default drops it; an
        override may keep it by moving it out of the pointer. */
    virtual void commandFallback (std::unique_ptr<QvCommand> command);

    /** Number of commands waiting for delivery. */
    int getNumPendingCommands() const noexcept { return queue.size(); }

private:
    class CommandAsyncCallback : public AsyncUpdater
    {
    public:
        explicit CommandAsyncCallback (CommandManager& m) : manager (m) {}
        ~CommandAsyncCallback() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { manager.deliverNextCommand(); }

    private:
        CommandManager& manager;
    };

    void deliverNextCommand();

    CommandAsyncCallback asyncCallback { *this };
    Array<CommandListener*> listeners;
    OwnedArray<QvCommand> queue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommandManager)
};

} // namespace juce
