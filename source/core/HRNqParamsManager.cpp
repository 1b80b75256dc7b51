#include "core/HRNqParamsManager.h"
#include "core/HRNqPluginInstance.h"
#include "gui/theme/QvIdentifiers.h"

using namespace ParamData;

namespace
{
    int roundHalfEven (double v) noexcept
    {
        return (int) std::nearbyint (v);
    }

    /** The entry of a sorted position table nearest to a; ties go to the upper entry. */
    template <size_t N>
    int nearestEntry (const int (&table)[N], int a) noexcept
    {
        int low = 0, high = (int) N;
        int b = table[0];

        while (low < high)
        {
            const int middle = (low + high) / 2;
            b = table[middle];

            if (b <= a)
            {
                if (middle + 1 < (int) N && table[middle + 1] > a)
                    return (a - b) >= (table[middle + 1] - a) ? table[middle + 1] : b;

                low = middle + 1;
            }
            else
            {
                if (middle >= 1 && table[middle - 1] < a)
                    return (a - table[middle - 1]) < (b - a) ? table[middle - 1] : b;

                high = middle;
            }
        }

        return b;
    }

    /** A 0..10 knob range whose every conversion lands on a table position. */
    template <size_t N>
    juce::NormalisableRange<double> positionTableRange (const int (&table)[N])
    {
        return { 0.0, 10.0,
                 [&table] (double, double, double normalised) { return nearestEntry (table, roundHalfEven (normalised * 100.0)) / 10.0; },
                 [&table] (double, double, double position)   { return nearestEntry (table, roundHalfEven (position * 10.0)) / 100.0; },
                 [&table] (double, double, double position)   { return nearestEntry (table, roundHalfEven (position * 10.0)) / 10.0; } };
    }

    juce::NormalisableRange<double> steppedRange (int id, double step)
    {
        return { (double) paramMinimum[id], (double) paramMaximum[id], step };
    }

    bool isKnobWithTableA (int id) noexcept
    {
        return id == loBoost || id == loCut || id == hiBoostCurve || id == hiBoost;
    }
}

//==============================================================================
HRNqParamsManager::HRNqParamsManager (HRNqPluginInstance& owningInstance)
    : QvParamsManager (owningInstance),
      instance (owningInstance)
{
}

HRNqParamsManager::~HRNqParamsManager()
{
    cancelPendingUpdate();
    pendingStateApplier.cancelPendingUpdate();

    for (int id = 0; id < getNumParams(); ++id)
        removeParamListener (&undoManager, id);

    barriers.clear();
}

void HRNqParamsManager::createParameters()
{
    jassert (getNumParams() == 0);

    for (int id = 0; id < numParams; ++id)
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        const juce::String name (paramName[id]);
        const auto defaultValue = snapshotRowDefaults[id];

        switch (paramKinds[id])
        {
            case switchParam:
                parameter = new juce::QvDawParameterBool (*this, id, name, (int) defaultValue, versionHints[id]);
                break;

            case choiceParam:
                parameter = new juce::QvDawParameterChoice (*this, id, name, getChoicesForId (id), (int) defaultValue, versionHints[id]);
                break;

            case snapshotParam:
            {
                auto* snapshotParameter = new juce::QvSnapshotParameter (*this, id, name, getChoicesForId (id), 0, versionHints[id]);
                snapshotParameter->setMeta (true);
                parameter = snapshotParameter;
                break;
            }

            case continuousParam:
                // The host keeps the finest value a knob can hold; quantising is a
                // property of the window's controls. The normalised mapping is the
                // same either way, so saved projects and automation keep their values.
                parameter = new juce::QvDawParameter (*this, id, name, getQuantizedRangeForId (id, false), defaultValue, versionHints[id]);
                break;
        }

        addHostParameter (parameter);

        {
            const juce::SpinLock::ScopedLockType lock (savedStateLock);

            for (auto& row : presetManager.snapshots)
                row[id] = defaultValue;
        }

        undoManager.setInitialValue (id, defaultValue);
        addParamListener (&undoManager, id, registerSilently);
    }

    for (int id = 0; id < numNonAutomatableParams; ++id)
    {
        addNonAutomatableParam (getNonAutomatableDefault (id));
        barriers.add (new juce::ThreadBarierNonAutomatableParameter (*this, id));
        keepSavedSetting (id);
    }
}

//==============================================================================
void HRNqParamsManager::setParamValue (AutomatableParamListener* source, int id, float value)
{
    if (id < 0 || id >= getNumParams())
        return;

    QvParamsManager::setParamValue (source, id, value);

    const juce::SpinLock::ScopedLockType lock (savedStateLock);

    if (id != snapshot)
    {
        presetManager.snapshots[presetManager.currentSnapshot][id] = value;
        return;
    }

    // NaN would otherwise select an undefined row.
    const auto index = std::isnan (value) ? 0.0f : juce::jlimit (0.0f, (float) (numSnapshots - 1), std::trunc (value));
    presetManager.currentSnapshot = (int) index;

    for (auto& row : presetManager.snapshots)
        row[snapshot] = value;

    triggerAsyncUpdate();
}

void HRNqParamsManager::setNonAutomatableParamValue (NonAutomatableParamListener* source, int id, juce::var value)
{
    if (id == isConnected && ! (bool) value)
        for (auto meter : { hardwareInLevelL, hardwareInLevelR, hardwareOutLevelL, hardwareOutLevelR })
            if (auto* barrier = barriers[meter])
                barrier->setValue (-100.0);

    QvParamsManager::setNonAutomatableParamValue (source, id, std::move (value));
    keepSavedSetting (id);
}

void HRNqParamsManager::keepSavedSetting (int id)
{
    if (id < 0 || id >= getNumNonAutomatableParams())
        return;

    // The record's value, not the argument: a listener may have set the id again
    // while it was being told.
    auto current = getNonAutomatableParamValue (id);
    const juce::SpinLock::ScopedLockType lock (savedStateLock);
    std::swap (savedSettings[id], current);
}

bool HRNqParamsManager::commandListenerCallback (juce::QvCommand* command)
{
    if (command == nullptr)
        return false;

    const auto& name = command->name;

    if (name == Ids::qvHRNq::copy)              copyToClipboard();
    else if (name == Ids::qvHRNq::paste)        pasteFromClipboard (false);
    else if (name == Ids::qvHRNq::pasteToAll)   pasteFromClipboard (true);
    else if (name == Ids::qvHRNq::undo)         undoManager.undo();
    else if (name == Ids::qvHRNq::redo)         undoManager.redo();
    else                                        return false;

    return true;
}

void HRNqParamsManager::copyToClipboard()
{
    setNonAutomatableParamValue (nullptr, accessibilityCommand, (int) bulkCopy);

    for (int id = 0; id < numParams; ++id)
        presetManager.clipboard[id] = getParamValue (id);

    presetManager.clipboardValid = true;
    setNonAutomatableParamValue (nullptr, canPaste, true);

    setNonAutomatableParamValue (nullptr, accessibilityCommand, (int) bulkIdle);
}

void HRNqParamsManager::pasteFromClipboard (bool toEverySnapshot)
{
    if (! presetManager.clipboardValid)
        return;

    setNonAutomatableParamValue (nullptr, accessibilityCommand, (int) (toEverySnapshot ? bulkPasteToAll : bulkPaste));

    // The snapshot selection is copied with the rest but never pasted.
    for (int id = 0; id < numParams; ++id)
    {
        if (id == snapshot)
            continue;

        const auto value = presetManager.clipboard[id];
        beginParamGesture (nullptr, id);

        if (toEverySnapshot)
        {
            const juce::SpinLock::ScopedLockType lock (savedStateLock);

            for (auto& row : presetManager.snapshots)
                row[id] = value;
        }

        setParamValue (nullptr, id, value);
        endParamGesture (nullptr, id);
    }

    setNonAutomatableParamValue (nullptr, accessibilityCommand, (int) bulkIdle);
}

void HRNqParamsManager::cancelPendingSnapshotRecall()
{
    cancelPendingUpdate();
}

//==============================================================================
void HRNqParamsManager::setStateInformation (const void* data, int sizeInBytes, bool isPreset)
{
    loadState (data, sizeInBytes, isPreset, false);
}

void HRNqParamsManager::loadHostState (const void* data, int sizeInBytes)
{
    loadState (data, sizeInBytes, false, true);
}

void HRNqParamsManager::loadState (const void* data, int sizeInBytes, bool isPreset, bool fromHost)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    auto changes = HRNqHostState::readChanges (juce::QvValueTreeReader::readFromData (data, (size_t) sizeInBytes));

    if (! changes)
        return;

    // A preset describes a sound, not which unit this instance works with.
    if (isPreset)
        changes->settings[connectedDevSn].reset();

    const auto onRegistryThread = isRegistryThread();

    if (onRegistryThread && ! fromHost)
    {
        applyPendingStates();   // states loaded earlier from other threads go first
        applyState (*changes, false);
        return;
    }

    {
        const juce::SpinLock::ScopedLockType lock (savedStateLock);
        pendingStates.push_back ({ std::move (*changes), fromHost });

        // The host reads its parameters back as soon as this returns, long before
        // the message thread may apply the state: they take the values the state
        // will give them now, and applying it later tells the host nothing. Taken
        // under the lock, so that of loads on several threads the parameters end
        // on the one queued last, which is the one the registry ends on.
        if (fromHost)
            storeHostValues (true);
    }

    if (onRegistryThread)
        applyPendingStates();
    else
        pendingStateApplier.triggerAsyncUpdate();
}

void HRNqParamsManager::storeHostValues (bool forNewLoad)
{
    // Called with savedStateLock held. What a state written now would hold,
    // the states still queued included, so the host parameters never go back
    // to a load older than the newest.
    const auto content = readSavedState();

    for (int id = 0; id < getNumParams(); ++id)
    {
        if (auto* parameter = dynamic_cast<juce::QvDawParameter*> (getHostParameter (id)))
        {
            const auto value = content.snapshots[content.currentSnapshot][id];

            if (forNewLoad)
                parameter->storeLoadedValue (value);
            else
                parameter->storeAppliedValue (value);
        }
    }
}

HRNqHostState::Content HRNqParamsManager::getSavedState() const
{
    const juce::SpinLock::ScopedLockType lock (savedStateLock);
    return readSavedState();
}

HRNqHostState::Content HRNqParamsManager::readSavedState() const
{
    // Called with savedStateLock held.
    HRNqHostState::Content content;

    std::copy (&presetManager.snapshots[0][0], &presetManager.snapshots[0][0] + numSnapshots * numParams, &content.snapshots[0][0]);
    std::copy (std::begin (savedSettings), std::end (savedSettings), std::begin (content.settings));
    content.currentSnapshot = presetManager.currentSnapshot;

    for (const auto& pending : pendingStates)
        pending.changes.applyTo (content);

    return content;
}

void HRNqParamsManager::applyPendingStates()
{
    if (applyingPendingStates)
        return;

    const juce::ScopedValueSetter<bool> applying (applyingPendingStates, true);

    for (;;)
    {
        std::optional<PendingState> next;

        {
            const juce::SpinLock::ScopedLockType lock (savedStateLock);

            if (pendingStates.empty())
                return;

            next = pendingStates.front();
        }

        applyState (next->changes, next->fromHost);

        // Only now, so getSavedState never sees the state half applied and not pending.
        const juce::SpinLock::ScopedLockType lock (savedStateLock);
        pendingStates.erase (pendingStates.begin());
    }
}

void HRNqParamsManager::applyState (const HRNqHostState::Changes& changes, bool fromHost)
{
    const juce::ScopedValueSetter<bool> applying (applyingState, true);

    // The host has what it loaded already; hearing it back would be edits it never made.
    std::optional<ScopedHostSilence> silence;

    if (fromHost)
        silence.emplace (*this);

    {
        const juce::SpinLock::ScopedLockType lock (savedStateLock);

        for (int row = 0; row < numSnapshots; ++row)
            for (int id = 0; id < numParams; ++id)
                if (const auto& cell = changes.snapshots[row][id])
                    presetManager.snapshots[row][id] = *cell;
    }

    // The stored snapshot is selected first, so the values that follow land in its row.
    const auto row = HRNqHostState::getRowToSelect (presetManager.snapshots, presetManager.currentSnapshot);

    auto set = [this, row] (int id)
    {
        beginParamGesture (nullptr, id);
        setParamValue (nullptr, id, presetManager.snapshots[row][id]);
        endParamGesture (nullptr, id);
    };

    set (snapshot);

    for (int id = 0; id < numParams; ++id)
        if (id != snapshot)
            set (id);

    for (int id = 0; id < numNonAutomatableParams; ++id)
        if (const auto& setting = changes.settings[id]; setting && getNonAutomatableParamValue (id) != *setting)
            setNonAutomatableParamValue (nullptr, id, *setting);

    if (fromHost)
    {
        // Selecting the snapshot scheduled its recall, which would only set the values
        // just set from the same row again, and would reach the host after the load.
        cancelPendingUpdate();

        // The host parameters kept the values of the newest load while this one
        // was applied; now they take what the registry holds (a change made
        // since the load included), with the loads still queued on top.
        const juce::SpinLock::ScopedLockType lock (savedStateLock);
        storeHostValues (false);
    }
}

void HRNqParamsManager::handleAsyncUpdate()
{
    recallSnapshot (presetManager.currentSnapshot);
}

void HRNqParamsManager::recallSnapshot (int index)
{
    setNonAutomatableParamValue (nullptr, accessibilityCommand, (int) bulkSnapshotRecall);

    for (int id = 0; id < numParams; ++id)
    {
        if (id == snapshot)
            continue;

        // Ids 0..11 follow the user's recall flags; the digital-path ids after
        // "SNAPSHOT" have no flag of their own and always follow the snapshot.
        if (id < snapshot && ! (bool) getNonAutomatableParamValue (snapshotEngage + id))
            continue;

        beginParamGesture (nullptr, id);
        setParamValue (nullptr, id, presetManager.snapshots[index][id]);
        endParamGesture (nullptr, id);
    }

    setNonAutomatableParamValue (nullptr, accessibilityCommand, (int) bulkIdle);
}

//==============================================================================
juce::NormalisableRange<double> HRNqParamsManager::getRangeForId (int id) const
{
    // Before the non-automatable values exist the knobs count as quantised.
    const auto quantize = getNumNonAutomatableParams() > quantizeKnobs
                              ? (bool) getNonAutomatableParamValue (quantizeKnobs)
                              : (bool) juce::var (-1);

    return getQuantizedRangeForId (id, quantize);
}

juce::NormalisableRange<double> HRNqParamsManager::getQuantizedRangeForId (int id, bool quantize)
{
    if (isKnobWithTableA (id))
        return quantize ? positionTableRange (knobTableA) : juce::NormalisableRange<double> (0.0, 10.0, 0.1);

    switch (id)
    {
        case hiCut:         return quantize ? positionTableRange (knobTableB) : positionTableRange (knobTableC);
        case gain:          return steppedRange (id, quantize ? 1.0 : 0.1);
        case hpfFrequency:  return steppedRange (id, (double) 0.1f);
        case lpfFrequency:  return steppedRange (id, (double) 0.01f);
        case thd:
        case makeup:        return steppedRange (id, 0.1);
        default:            return { 0.0, 1.0 };
    }
}

double HRNqParamsManager::getAdjacentValue (const juce::NormalisableRange<double>& range, double value, bool upwards)
{
    const auto beyond = [&] (double v) { return upwards ? v > value : v < value; };
    const auto direction = upwards ? 1.0 : -1.0;

    // From a value between two legal values (a loaded one, held exactly), the
    // nearest of them is the next one when it lies on that side.
    const auto nearest = range.snapToLegalValue (value);

    if ((float) nearest != (float) value && beyond (nearest))
        return nearest;

    if (range.interval > 0.0)
    {
        const auto next = range.snapToLegalValue (value + direction * range.interval);
        return beyond (next) ? next : value;
    }

    // Positions that snap through the range's own functions lie at least a
    // hundredth of the travel apart; walk the travel until the next one.
    const auto start = range.convertTo0to1 (range.snapToLegalValue (value));

    for (int i = 1; i <= 100; ++i)
    {
        const auto proportion = juce::jlimit (0.0, 1.0, start + direction * i * 0.01);
        const auto next = range.snapToLegalValue (range.convertFrom0to1 (proportion));

        if (beyond (next))
            return next;

        if (proportion <= 0.0 || proportion >= 1.0)
            break;
    }

    return value;
}

juce::StringArray HRNqParamsManager::getChoicesForId (int id)
{
    return getChoiceTexts (id);
}

int HRNqParamsManager::getIdFromChoiceValue (int id, float value)
{
    switch (id)
    {
        case engage:
        case hpfEngage:
        case lpfEngage:
            return roundHalfEven (value) != 0 ? 1 : 0;

        case loHz:
            return value < 25.0f ? 0 : value < 45.0f ? 1 : value < 80.0f ? 2 : 3;

        case hiBoostKHz:
        {
            static constexpr float limits[] = { 3500, 4500, 5500, 6500, 9000, 11000, 14000, 18000, 24000 };
            int index = 0;

            while (index < (int) std::size (limits) && ! (value < limits[index]))
                ++index;

            return index;
        }

        case hiCutKHz:
            return value < 7500.0f ? 0 : value < 15000.0f ? 1 : 2;

        case snapshot:
            return roundHalfEven (value) + 1;

        default:
            return 0;
    }
}
