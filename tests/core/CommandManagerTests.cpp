/*
 * Checks how queued commands reach their listeners: sending only queues, and the message loop
 * later offers each command to the listeners until one returns true, or to the fallback if none
 * does. Handlers write to a log that is compared as one string, so both the order of delivery and
 * the stopping point show. The last test takes the same path through a whole plugin instance,
 * whose parameter registry is the consumer.
 */
#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "core/HRNqPluginInstance.h"
#include "gui/theme/QvIdentifiers.h"

namespace
{
struct RecordingManager : juce::CommandManager
{
    // Takes ownership of a command that no listener accepted. Only its name is kept, as the
    // command itself is destroyed on return.
    void commandFallback (std::unique_ptr<juce::QvCommand> command) override { fallbacks.add (command->name.toString()); }
    juce::StringArray fallbacks;
};

struct Handler : juce::CommandListener
{
    Handler (juce::StringArray& logToUse, juce::String nameToUse, juce::Identifier consumes)
        : log (logToUse), name (std::move (nameToUse)), accepted (consumes) {}

    bool commandListenerCallback (juce::QvCommand* command) override
    {
        log.add (name + ":" + command->name.toString());
        return command->name == accepted;
    }

    // Held by reference so that several handlers write into one list, which shows their order
    // relative to each other. The list must outlive them.
    juce::StringArray& log;
    juce::String name;
    juce::Identifier accepted;
};

std::unique_ptr<juce::QvCommand> command (const juce::Identifier& id) { return std::make_unique<juce::QvCommand> (id); }

TEST (Commands, DeliveredInOrderOnePerTurnLastListenerFirst)
{
    RecordingManager manager;
    juce::StringArray log;
    Handler first (log, "first", "a"), second (log, "second", "b");
    manager.addCommandListener (&first);
    manager.addCommandListener (&second);
    manager.addCommandListener (&second);   // one entry only

    manager.sendCommand (command ("a"));
    manager.sendCommand (command ("b"));
    manager.sendCommand (command ("c"));
    EXPECT_TRUE (log.isEmpty());   // never synchronous

    ASSERT_TRUE (qvtest::pumpUntil ([&] { return manager.getNumPendingCommands() == 0; }));

    // Command b stops at second, which accepts it, so first is not asked. Command c is declined by
    // both and goes on to the fallback.
    EXPECT_EQ (log.joinIntoString (","), "second:a,first:a,second:b,second:c,first:c");
    EXPECT_EQ (manager.fallbacks, juce::StringArray ({ "c" }));

    manager.removeCommandListener (&first);
    manager.removeCommandListener (&first);   // not there any more: nothing happens
    manager.sendCommand (command ("a"));
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return manager.getNumPendingCommands() == 0; }));
    // With first gone, only second is asked about a and declines it, so a command that was
    // consumed before now reaches the fallback.
    EXPECT_EQ (manager.fallbacks, juce::StringArray ({ "c", "a" }));
}

TEST (Commands, QueuedCommandsDieUndeliveredWithTheManager)
{
    juce::StringArray log;
    Handler handler (log, "h", "a");

    {
        RecordingManager manager;
        manager.addCommandListener (&handler);
        manager.sendCommand (command ("a"));
        manager.sendCommand (command ("a"));
    }

    // A delivery already posted would come before everything posted now.
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    EXPECT_TRUE (log.isEmpty());
}

TEST (Commands, IdentifiersCompareByText)
{
    EXPECT_EQ (juce::Identifier ("copy"), Ids::qvHRNq::copy);
    EXPECT_NE (juce::Identifier ("Copy"), Ids::qvHRNq::copy);
    EXPECT_EQ (Ids::qvHRNq::revertHardwareSettings.toString(), "revertHardwareSettings");
}

TEST (Commands, RegistryConsumesItsCommandsEvenWithNothingToDo)
{
    struct Processor : HRNqPluginInstance
    {
        void commandFallback (std::unique_ptr<juce::QvCommand> c) override
        {
            fallbacks.add (c->name.toString());
            // Comes after the recording, because the move gives the command away.
            HRNqPluginInstance::commandFallback (std::move (c));
        }

        juce::StringArray fallbacks;
    } processor;

    for (auto& id : { Ids::qvHRNq::paste, Ids::qvHRNq::copy, Ids::qvHRNq::pasteToAll, Ids::qvHRNq::undo,
                      Ids::qvHRNq::redo, Ids::qvHRNq::resetPreset })
        processor.sendCommand (command (id));

    ASSERT_TRUE (qvtest::pumpUntil ([&] { return processor.getNumPendingCommands() == 0; }));
    // The registry takes the other five although nothing was copied or changed; resetPreset alone
    // is declined and falls through.
    EXPECT_EQ (processor.fallbacks, juce::StringArray ({ "resetPreset" }));
}
} // namespace
