#pragma once

#include <qv_core/qv_core.h>

#include "core/HRNqHostState.h"
#include "core/HRNqPresetManager.h"
#include "core/HRNqUndoManager.h"
#include "core/ParamData.h"

class HRNqPluginInstance;

/**
    The plug-in's parameter registry: the generic registry plus the snapshot
    store, the undo manager, command handling, the table lookups and one
    thread hand-off per non-automatable value.
*/
class HRNqParamsManager : public juce::QvParamsManager,
                          public juce::CommandListener,
                          private juce::AsyncUpdater
{
public:
    explicit HRNqParamsManager (HRNqPluginInstance& instance);
    ~HRNqParamsManager() override;

    /** Creates the 19 host parameters and 57 non-automatable values in id order,
        fills every snapshot row with its defaults and puts the undo manager on
        every automatable id. Called once, while the processor is built. */
    void createParameters();

    //==============================================================================
    /** Stores, notifies, then keeps the current snapshot row up to date; a change
        of "SNAPSHOT" selects a row and schedules its recall. */
    void setParamValue (AutomatableParamListener* source, int id, float value) override;

    /** Falling "IS CONNECTED" also drops the four unit meters to -100 dB. */
    void setNonAutomatableParamValue (NonAutomatableParamListener* source, int id, juce::var value) override;

    /** Carries out copy, paste, paste to all, undo and redo; consumes these five
        even when there is nothing to do. */
    bool commandListenerCallback (juce::QvCommand* command) override;

    /** Drops a snapshot recall that a change of "SNAPSHOT" scheduled and that has not run yet. */
    void cancelPendingSnapshotRecall();

    //==============================================================================
    /** Loads a host state or preset file; any thread, never blocks on the message thread.

        Bytes that hold no state of this plug-in change nothing. On the message
        thread (or with the message manager locked) the state is applied at once;
        from any other thread it is applied on the message thread shortly after,
        and getSavedState reports it already.
        Applying fills the snapshots, selects the stored snapshot and sets every
        parameter inside a gesture, so the host, the window and the unit follow,
        then sets the settings that differ. A preset file (isPreset) never changes
        which unit the instance claims.
    */
    void setStateInformation (const void* data, int sizeInBytes, bool isPreset);

    /** Loads the host's own state, as setStateInformation does, except that the
        host hears nothing of it: when this returns, on whatever thread, every host
        parameter already reads its loaded value, and applying the state (the
        snapshot recall included) sends the host no edit and no gesture.

        Loads are taken one at a time, in one order, on whatever threads they
        come: the registry and the host parameters end on the same one. A value
        the host writes after this returned is newer than the state, and the
        plug-in ends on it as the host does.
    */
    void loadHostState (const void* data, int sizeInBytes);

    /** What a host state written now holds; any thread. States loaded from other
        threads that the message thread has not applied yet are included. */
    HRNqHostState::Content getSavedState() const;

    /** True while a loaded state or preset is being applied: the values it sets
        are its own, and no control may move them onto its positions. */
    bool isApplyingState() const noexcept   { return applyingState; }

    //==============================================================================
    /** Range of an automatable id for the current "QUANTIZE KNOBS" setting. */
    juce::NormalisableRange<double> getRangeForId (int id) const;

    /** Range of an id for a given knob-quantising setting. */
    static juce::NormalisableRange<double> getQuantizedRangeForId (int id, bool quantize);

    /** The legal value of range next to value, above it (upwards) or below it;
        value itself when there is none on that side. Works for ranges with an
        interval and for ranges of positions that snap through their own functions. */
    static double getAdjacentValue (const juce::NormalisableRange<double>& range, double value, bool upwards);

    /** Choice texts of a choice or switch id. */
    static juce::StringArray getChoicesForId (int id);

    /** The choice index a value selects; frequency choices take their value in Hz. */
    static int getIdFromChoiceValue (int id, float value);

    //==============================================================================
    /** The hand-off object of a non-automatable id, for writers on other threads; null outside the table. */
    juce::ThreadBarierNonAutomatableParameter* getThreadBarrier (int id) const noexcept { return barriers[id]; }

    HRNqPluginInstance& getPluginInstance() const noexcept { return instance; }
    HRNqUndoManager& getUndoManager() noexcept             { return undoManager; }
    HRNqPresetManager& getPresetManager() noexcept         { return presetManager; }

private:
    void handleAsyncUpdate() override;
    void recallSnapshot (int index);
    void copyToClipboard();
    void pasteFromClipboard (bool toEverySnapshot);
    void loadState (const void* data, int sizeInBytes, bool isPreset, bool fromHost);
    void applyState (const HRNqHostState::Changes& changes, bool fromHost);
    void applyPendingStates();
    void keepSavedSetting (int id);
    HRNqHostState::Content readSavedState() const;
    void storeHostValues (bool forNewLoad);

    /** Applies states that other threads loaded, on the message thread. */
    struct PendingStateApplier : juce::AsyncUpdater
    {
        explicit PendingStateApplier (HRNqParamsManager& r) : registry (r) {}
        ~PendingStateApplier() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { registry.applyPendingStates(); }
        HRNqParamsManager& registry;
    };

    HRNqPluginInstance& instance;
    HRNqUndoManager undoManager { *this };
    HRNqPresetManager presetManager { this };
    juce::OwnedArray<juce::ThreadBarierNonAutomatableParameter> barriers;

    // What getSavedState reads from other threads: the snapshot matrix and the
    // current row (written under the lock), a copy of every setting, and the
    // states loaded from other threads that wait for the message thread.
    mutable juce::SpinLock savedStateLock;
    juce::var savedSettings[ParamData::numNonAutomatableParams];
    struct PendingState
    {
        HRNqHostState::Changes changes;
        bool fromHost = false;
    };

    std::vector<PendingState> pendingStates;
    PendingStateApplier pendingStateApplier { *this };
    bool applyingPendingStates = false;
    bool applyingState = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNqParamsManager)
};
