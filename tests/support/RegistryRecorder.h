#pragma once

#include <qv_core/qv_core.h>

#include <string>
#include <vector>

namespace qvtest
{
/**
    Listens to chosen ids of a registry and writes down, in order, what it hears:
    "begin 1" and "end 1" for a host gesture opening and closing on parameter 1,
    "set 1 2.5" for a value of parameter 1, "na 42 -1" for a non-automatable
    value ("na 52 [60, 7]" for an array). Numbers are written with six
    significant digits. Tests compare the log with a table of what a user action
    must produce.
*/
class RegistryRecorder : private juce::QvParamsManager::AutomatableParamListener,
                         private juce::QvParamsManager::NonAutomatableParamListener
{
public:
    RegistryRecorder (juce::QvParamsManager& registry, std::vector<int> paramIds, std::vector<int> nonAutomatableIds = {});
    ~RegistryRecorder() override;

    /** What was heard since the last take, which it clears. */
    std::vector<std::string> take();

    /** A value as the log writes it. */
    static juce::String format (const juce::var& value);

    std::vector<std::string> log;

private:
    void paramValueChanged (int id, float value) override;
    void paramGestureChanged (int id, bool starting) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    juce::QvParamsManager& registry;
    std::vector<int> params, nonAutomatables;
};
} // namespace qvtest
