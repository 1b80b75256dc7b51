/*
 * Two listeners that append what they hear to a public vector in arrival order, so tests can check
 * sequence as well as content. Neither registers or unregisters itself; that is left to the code
 * using them.
 */
#pragma once

#include <qv_core/qv_core.h>

#include <vector>

namespace qvtest
{
/** Records every value and gesture the registry tells it about. */
struct RecordingParamListener : juce::QvParamsManager::AutomatableParamListener
{
    struct Event
    {
        enum Kind { valueChange, gesture } kind;
        int id;
        // Holds 0 for a gesture, just as starting is false for a value change, so check kind
        // before reading either.
        float value;
        bool starting;
    };

    void paramValueChanged (int id, float v) override         { events.push_back ({ Event::valueChange, id, v, false }); }
    void paramGestureChanged (int id, bool starting) override { events.push_back ({ Event::gesture, id, 0.0f, starting }); }

    // Keeps arrival order and repeated values.
    std::vector<float> valuesOf (int id) const
    {
        std::vector<float> result;

        for (auto& e : events)
            if (e.kind == Event::valueChange && e.id == id)
                result.push_back (e.value);

        return result;
    }

    // One complete gesture counts once with starting true and once with false.
    int countGestures (int id, bool starting) const
    {
        int n = 0;

        for (auto& e : events)
            n += (e.kind == Event::gesture && e.id == id && e.starting == starting) ? 1 : 0;

        return n;
    }

    std::vector<Event> events;
};

/** Records every non-automatable change it hears. */
struct RecordingNonAutomatableListener : juce::QvParamsManager::NonAutomatableParamListener
{
    void nonAutomatableParamValueChanged (int id, juce::var v) override { events.emplace_back (id, v); }

    std::vector<std::pair<int, juce::var>> events;
};
} // namespace qvtest
