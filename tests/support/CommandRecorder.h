#pragma once

#include <qv_core/qv_core.h>

#include <string>
#include <vector>

namespace qvtest
{
/**
    Consumes every command a plug-in instance delivers while it lives and writes
    down its name: registered last, it is offered each command first. Commands
    are delivered on later turns of the message loop; pump before reading.
*/
class CommandRecorder : private juce::CommandListener
{
public:
    explicit CommandRecorder (juce::CommandManager& manager);
    ~CommandRecorder() override;

    /** The names heard since the last take, which it clears. */
    std::vector<std::string> take();

private:
    bool commandListenerCallback (juce::QvCommand* command) override;

    juce::CommandManager& manager;
    std::vector<std::string> names;
};
} // namespace qvtest
