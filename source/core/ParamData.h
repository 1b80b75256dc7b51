#pragma once

#include <juce_core/juce_core.h>

/** Names, ids and defaults of every automatable parameter and non-automatable value. */
namespace ParamData
{
constexpr int numParams = 19;
constexpr int numNonAutomatableParams = 57;
constexpr int numSnapshots = 32;

/** Automatable ids: index into paramName, host index and "PARAM_ID" of state and presets. */
enum ParamId
{
    engage = 0, loBoost, loCut, loHz, hiBoostCurve, hiBoost, hiBoostKHz, hiCut, hiCutKHz, gain,
    hpfFrequency, hpfEngage, snapshot, hpfSlope, lpfFrequency, lpfEngage, lpfSlope, thd, makeup
};

/** Non-automatable ids: index into naParamName. */
enum NonAutomatableParamId
{
    isConnected = 0, connectedDevSn, shouldBeConnected, scaleFactor, snapshotVisible, canUndo, canRedo,
    canPaste, mouseOverEditor, mouseOverFilter, mouseDragFilter, mouseOverChart, mouseOverParam,
    snapshotEngage, snapshotLoBoost, snapshotLoCut, snapshotLoHz, snapshotBandwidth, snapshotHiBoost,
    snapshotHiBoostKHz, snapshotHiCut, snapshotHiCutKHz, snapshotGain, snapshotHpfFreq, snapshotHpfEngage,
    analyserResolution, analyserSpeed, analyserSlope, analyserZoom, analyserFreeze, analyserOnOff,
    analyserChannel, analyserHeight, hardwareInLevelL, hardwareInLevelR, hardwareOutLevelL,
    hardwareOutLevelR, accessibilityCommand, firmwareVersion, quantizeKnobs, hintsVisible,
    hintDescription, automatableParamId, nonAutomatableParamId, analyserSettingsWindowOpen,
    snapshotsSettingsWindowOpen, chartCursorXYCoord, auditingOption, filterAudition, handleXDragHpf,
    handleXDragLpf, handleXYDragLoCut, handleXYDragLoBoost, handleXYDragHiCut, handleXYQDragHiBoost,
    selectedPreset, limitedEdition
};

/** Band bits of "MOUSE OVER FILTER" and "MOUSE DRAG FILTER". */
enum FilterHandleId
{
    hpfHandle = 1, lpfHandle = 2, loBoostHandle = 4, loCutHandle = 8, hiBoostHandle = 16, hiCutHandle = 32,
    noHandle = 128
};

/** Values of "FILTER AUDITION". */
enum AuditionFilterId
{
    auditionNone = 0, auditionHpf, auditionLpf, auditionLoBoost, auditionLoCut, auditionHiBoost, auditionHiCut
};

/** Codes held in "ACCESSIBILITY COMMAND" while a batch of parameter changes runs. */
enum BulkOperation
{
    bulkIdle = 0, bulkCopy, bulkPaste, bulkPasteToAll, bulkResetPreset, bulkUndo, bulkRedo, bulkSnapshotRecall
};

extern const char* const paramName[numParams];
extern const char* const naParamName[numNonAutomatableParams];

/** Physical value with which every snapshot row and the first undo entry start. */
extern const float snapshotRowDefaults[numParams];

/** Version hint of each automatable id's host parameter. */
extern const int versionHints[numParams];

/** How the host sees each automatable id. */
enum ParamKind
{
    continuousParam,    ///< a float value over a range
    choiceParam,        ///< an index into choice texts
    switchParam,        ///< "OFF" / "ON"
    snapshotParam       ///< the snapshot selector, "1" to "32"
};

extern const ParamKind paramKinds[numParams];

/** Lowest and highest physical value of each automatable id: knob positions,
    Hz, dB, percent, or the first and last choice index. */
extern const float paramMinimum[numParams];
extern const float paramMaximum[numParams];

/** The choice texts of a choice, switch or snapshot id; "CHOICE 1", "CHOICE 2" for any other id. */
juce::StringArray getChoiceTexts (int id);

/** Stepped knob positions in percent of full scale. */
extern const int knobTableA[17];   ///< LO BOOST, LO CUT, HI BOOST CURVE, HI BOOST
extern const int knobTableB[17];   ///< HI CUT, quantised
extern const int knobTableC[34];   ///< HI CUT, free (the unit's own detents)

/** The value a non-automatable id holds after construction. */
juce::var getNonAutomatableDefault (int id);
} // namespace ParamData
