#include "core/HRNqUndoManager.h"
#include "core/HRNqParamsManager.h"

using namespace ParamData;

namespace
{
    bool differs (float a, float b) noexcept
    {
        return a != b || std::isnan (a) || std::isnan (b);
    }
}

HRNqUndoManager::HRNqUndoManager (HRNqParamsManager& registry)
    : owner (registry),
      clock ([] { return juce::Time::getMillisecondCounter(); }),
      history (1, Entry {})
{
    lastGestureTime = clock();
}

void HRNqUndoManager::setInitialValue (int id, float value)
{
    jassert (history.size() == 1);

    if (id >= 0 && id < numParams)
        history.front()[(size_t) id] = value;
}

void HRNqUndoManager::setClock (Clock newClock)
{
    clock = std::move (newClock);
    lastGestureTime = clock();
}

//==============================================================================
void HRNqUndoManager::undo()
{
    if (canUndo())
        moveTo (index - 1, bulkUndo);
}

void HRNqUndoManager::redo()
{
    if (canRedo())
        moveTo (index + 1, bulkRedo);
}

void HRNqUndoManager::moveTo (int newIndex, BulkOperation code)
{
    owner.setNonAutomatableParamValue (nullptr, accessibilityCommand, (int) code);

    applying = true;
    stepPending = false;
    index = newIndex;
    const auto target = history[(size_t) index];

    auto restore = [this, &target] (int id)
    {
        if (! differs (target[(size_t) id], owner.getParamValue (id)))
            return false;

        owner.beginParamGesture (nullptr, id);
        owner.setParamValue (nullptr, id, target[(size_t) id]);
        owner.endParamGesture (nullptr, id);
        return true;
    };

    // The snapshot goes first, so the values that follow land in the row they were
    // made in, not in the row that happened to be current.
    const auto selectedAnotherSnapshot = restore (snapshot);

    for (int id = 0; id < numParams; ++id)
        if (id != snapshot)
            restore (id);

    // The entry already holds every value the selection's recall would set; left
    // to run later, the recall would look like a new edit and cut off the redo steps.
    if (selectedAnotherSnapshot)
        owner.cancelPendingSnapshotRecall();

    applying = false;
    publishStatus();

    owner.setNonAutomatableParamValue (nullptr, accessibilityCommand, (int) bulkIdle);
}

void HRNqUndoManager::publishStatus()
{
    owner.setNonAutomatableParamValue (nullptr, ParamData::canUndo, canUndo());
    owner.setNonAutomatableParamValue (nullptr, ParamData::canRedo, canRedo());
}

//==============================================================================
void HRNqUndoManager::paramValueChanged (int id, float value)
{
    if (id < 0 || id >= numParams)
        return;

    if (stepPending && ! applying && differs (history[(size_t) index][(size_t) id], value))
        beginStep();

    history[(size_t) index][(size_t) id] = value;
}

void HRNqUndoManager::paramGestureChanged (int, bool starting)
{
    if (applying)
        return;

    const auto now = clock();

    // The step itself waits for the first change: a click that moves nothing
    // must not give Undo something to do, nor cut off the redo steps.
    if (openGestures == 0 && now - lastGestureTime > quietTimeMs)
        stepPending = true;

    lastGestureTime = now;

    // A gesture that began during an undo ends outside it; the count never goes
    // below zero, or no later gesture could start a step.
    openGestures = juce::jmax (0, openGestures + (starting ? 1 : -1));

    publishStatus();
}

void HRNqUndoManager::beginStep()
{
    stepPending = false;

    history.erase (history.begin() + index + 1, history.end());
    const auto wasFull = (int) history.size() >= maximumEntries;
    history.push_back (history[(size_t) index]);
    index = (int) history.size() - 1;

    if (wasFull)
    {
        history.erase (history.begin());
        --index;
    }

    publishStatus();
}
