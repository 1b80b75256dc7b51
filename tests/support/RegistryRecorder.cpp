/*
 * Registers itself for the chosen ids on construction and removes the same ids on destruction, so
 * the registry must outlive it. In between, each callback appends one line of text to a shared
 * log, which keeps values, gestures and non-automatable changes in a single order. Tests read the
 * log directly or empty it with take.
 */
#include "RegistryRecorder.h"

namespace qvtest
{
RegistryRecorder::RegistryRecorder (juce::QvParamsManager& r, std::vector<int> paramIds, std::vector<int> nonAutomatableIds)
    : registry (r), params (std::move (paramIds)), nonAutomatables (std::move (nonAutomatableIds))
{
    for (auto id : params)
        registry.addParamListener (this, id, juce::QvParamsManager::registerSilently);

    for (auto id : nonAutomatables)
        registry.addNonAutomatableParamListener (this, id, juce::QvParamsManager::registerSilently);
}

RegistryRecorder::~RegistryRecorder()
{
    for (auto id : params)
        registry.removeParamListener (this, id);

    for (auto id : nonAutomatables)
        registry.removeNonAutomatableParamListener (this, id);
}

std::vector<std::string> RegistryRecorder::take()
{
    auto result = std::move (log);
    // A moved-from vector has unspecified contents, so this clear is what makes the next take
    // start empty.
    log.clear();
    return result;
}

void RegistryRecorder::paramValueChanged (int id, float value)
{
    log.push_back ("set " + std::to_string (id) + " " + juce::String (value).toStdString());
}

void RegistryRecorder::paramGestureChanged (int id, bool starting)
{
    log.push_back ((starting ? "begin " : "end ") + std::to_string (id));
}

juce::String RegistryRecorder::format (const juce::var& value)
{
    // getArray gives null for anything but an array. Elements go through format again, so nested
    // arrays work too: 60 and 7 become "[60, 7]".
    if (auto* elements = value.getArray())
    {
        juce::StringArray parts;

        for (auto& element : *elements)
            parts.add (format (element));

        return "[" + parts.joinIntoString (", ") + "]";
    }

    // Numbers with six significant digits, as parameter values are written.
    return value.isDouble() ? juce::String ((double) value) : value.toString();
}

void RegistryRecorder::nonAutomatableParamValueChanged (int id, juce::var value)
{
    log.push_back ("na " + std::to_string (id) + " " + format (value).toStdString());
}
} // namespace qvtest
