/*
 * Keeps sent commands in a first-in, first-out queue and hands out one per async callback, so a
 * command sent from inside a handler is delivered on a later turn and not within that handler's
 * call.
 */
namespace juce
{

CommandManager::CommandManager() = default;

CommandManager::~CommandManager()
{
    asyncCallback.cancelPendingUpdate();

    // Undelivered commands go, newest first.
    for (int i = queue.size(); --i >= 0;)
        queue.remove (i);
}

void CommandManager::sendCommand (std::unique_ptr<QvCommand> command)
{
    if (command == nullptr)
        return;

    queue.add (command.release());
    asyncCallback.triggerAsyncUpdate();
}

void CommandManager::addCommandListener (CommandListener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void CommandManager::removeCommandListener (CommandListener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void CommandManager::commandFallback (std::unique_ptr<QvCommand>) {}

void CommandManager::deliverNextCommand()
{
    if (queue.isEmpty())
        return;

    std::unique_ptr<QvCommand> command (queue.removeAndReturn (0));

    for (int i = listeners.size(); --i >= 0;)
    {
        if (listeners.getUnchecked (i)->commandListenerCallback (command.get()))
        {
            // Repeated triggers merge into one callback, so several sends may lead to a single
            // delivery. Each delivery therefore re-arms the callback while commands remain, or
            // they would wait for the next send.
            if (! queue.isEmpty())
                asyncCallback.triggerAsyncUpdate();

            return;
        }
    }

    commandFallback (std::move (command));

    if (! queue.isEmpty())
        asyncCallback.triggerAsyncUpdate();
}

} // namespace juce
