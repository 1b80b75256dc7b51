/*
 * Listens to the manager from construction to destruction, so the manager must outlive it.
 */
#include "CommandRecorder.h"

namespace qvtest
{
CommandRecorder::CommandRecorder (juce::CommandManager& m) : manager (m)
{
    manager.addCommandListener (this);
}

CommandRecorder::~CommandRecorder()
{
    manager.removeCommandListener (this);
}

std::vector<std::string> CommandRecorder::take()
{
    auto result = std::move (names);
    // A moved-from vector has no promised contents, so clearing makes it surely empty.
    names.clear();
    return result;
}

bool CommandRecorder::commandListenerCallback (juce::QvCommand* command)
{
    names.push_back (command->name.toString().toStdString());
    return true;
}
} // namespace qvtest
