namespace juce
{

/** A user action that travels by name to whichever part of the program handles it. */
class QvCommand
{
public:
    explicit QvCommand (const Identifier& commandName) : name (commandName) {}
    virtual ~QvCommand() = default;

    /** The command's name; handlers compare it with the shared identifiers. */
    Identifier name;
};

/** Something that may consume commands delivered by a CommandManager. */
class CommandListener
{
public:
    /** Does not unregister: the owner removes the listener from its manager. */
    virtual ~CommandListener() = default;

    /** Offered a command (borrowed for the call); returns true when it consumed it. */
    virtual bool commandListenerCallback (QvCommand* command) = 0;
};

} // namespace juce
