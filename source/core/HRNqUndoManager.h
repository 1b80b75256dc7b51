#pragma once

#include <qv_core/qv_core.h>
#include "core/ParamData.h"

#include <array>
#include <functional>
#include <vector>

class HRNqParamsManager;

/**
    The undo history of the 19 automatable values.

    It listens to every automatable id and cuts the stream of changes into steps
    by the user's gestures: a gesture that starts while no other is open, more
    than 500 ms after the last gesture event, begins a new step. The step is
    made by the first value that differs from the current one, so gestures that
    change nothing (a plain click on a knob) make none; a value that arrives
    without a gesture after them (a typed one) still makes it. The history
    holds the current state and up to 32 states to return to. Undo and redo are
    batches on the registry that everybody hears, the host and the unit included.
*/
class HRNqUndoManager : public juce::QvParamsManager::AutomatableParamListener
{
public:
    /** Milliseconds, wrapping like juce::Time::getMillisecondCounter. */
    using Clock = std::function<juce::uint32()>;

    static constexpr juce::uint32 quietTimeMs = 500;  ///< a gesture later than this after the last one starts a new step
    static constexpr int maximumEntries = 33;          ///< the current state and 32 steps back

    explicit HRNqUndoManager (HRNqParamsManager& registry);

    /** Sets an id's value in the first entry while the registry is built. */
    void setInitialValue (int id, float value);

    /** Returns to the previous entry; does nothing when there is none. */
    void undo();

    /** Returns to the next entry; does nothing when there is none. */
    void redo();

    bool canUndo() const noexcept   { return index > 0; }
    bool canRedo() const noexcept   { return index + 1 < (int) history.size(); }

    /** The number of entries kept, the current one included. */
    int getNumEntries() const noexcept { return (int) history.size(); }

    /** Replaces the millisecond clock (tests); the quiet time restarts from its reading. */
    void setClock (Clock newClock);

    //==============================================================================
    void paramValueChanged (int id, float value) override;
    void paramGestureChanged (int id, bool starting) override;

private:
    using Entry = std::array<float, ParamData::numParams>;

    void moveTo (int newIndex, ParamData::BulkOperation code);
    void beginStep();
    void publishStatus();

    HRNqParamsManager& owner;
    Clock clock;
    int openGestures = 0;
    bool applying = false;
    bool stepPending = false;   ///< a gesture began a step that no change has made yet
    int index = 0;
    juce::uint32 lastGestureTime = 0;
    std::vector<Entry> history;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNqUndoManager)
};
