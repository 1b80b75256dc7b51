/*
 * Holds the fixed tables that describe the automatable and non-automatable values, and two lookups
 * that build JUCE objects on request. The tables are parallel arrays indexed by the header's enum
 * ids, so a new id needs an entry at the same position in each table of its group. The header's
 * extern declarations give these const arrays external linkage. The lookups keep no state.
 */
#include "core/ParamData.h"

namespace ParamData
{
// The order is that of ParamId. A missing string would still compile: the names after the gap move
// down one id and the last entry becomes a null pointer.
const char* const paramName[numParams] = {
    "ENGAGE", "LO BOOST", "LO CUT", "LO Hz", "HI BOOST CURVE", "HI BOOST", "HI BOOST KHz", "HI CUT",
    "HI CUT KHz", "GAIN", "HPF FREQUENCY", "HPF ENGAGE", "SNAPSHOT", "HPF SLOPE", "LPF FREQUENCY",
    "LPF ENGAGE", "LPF SLOPE", "THD", "MAKEUP"
};

const char* const naParamName[numNonAutomatableParams] = {
    "IS CONNECTED", "CONNECTED DEV SN", "SHOULD BE CONNECTED", "SCALE FACTOR", "SNAPSHOT VISIBLE",
    "CAN UNDO", "CAN REDO", "CAN PASTE", "MOUSE OVER EDITOR", "MOUSE OVER FILTER", "MOUSE DRAG FILTER",
    "MOUSE OVER CHART", "MOUSE OVER PARAM", "SNAPSHOT ENGAGE", "SNAPSHOT LO BOOST", "SNAPSHOT LO CUT",
    "SNAPSHOT LO HZ", "SNAPSHOT BANDWIDTH", "SNAPSHOT HI BOOST", "SNAPSHOT HI BOOST KHZ", "SNAPSHOT HI CUT",
    "SNAPSHOT HI CUT KHZ", "SNAPSHOT GAIN", "SNAPSHOT HPF FREQ", "SNAPSHOT HPF ENGAGE",
    "ANALYSER RESOLUTION", "ANALYSER SPEED", "ANALYSER SLOPE", "ANALYSER ZOOM", "ANALYSER FREEZE",
    "ANALYSER ON/OFF", "ANALYSER CHANNEL", "ANALYSER HEIGHT", "HARDWARE IN LEVEL L", "HARDWARE IN LEVEL R",
    "HARDWARE OUT LEVEL L", "HARDWARE OUT LEVEL R", "ACCESSIBILITY COMMAND", "FIRMWARE VERSION",
    "QUANTIZE KNOBS", "HINTS VISIBLE", "HINT DESCRIPTION", "AUTOMATABLE PARAM ID",
    "NON AUTOMATABLE PARAM ID", "ANALYSER SETTINGS WINDOW OPEN", "SNAPSHOTS SETTINGS WINDOW OPEN",
    "CHART CURSOR XY COORD", "AUDITING OPTION", "FILTER AUDITION", "HANDLE X DRAG HPF", "HANDLE X DRAG LPF",
    "HANDLE XY DRAG LO CUT", "HANDLE XY DRAG LO BOOST", "HANDLE XY DRAG HI CUT", "HANDLE XYQ DRAG HI BOOST",
    "SELECTED PRESET", "LIMITED EDITION"
};

// Choices are stored as zero-based indices, so the 1 for both slopes means "24db/oct". The HPF
// starts at its lowest frequency and the LPF at its highest, both disengaged.
const float snapshotRowDefaults[numParams] = { 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 1, 20000, 0, 1, 0, 0 };

// Ids 0 to 12 carry 1 and ids 13 to 18 carry 2. JUCE sorts Audio Unit parameters by this hint, so
// changing one can move parameters in a host that counts by position.
const int versionHints[numParams] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2 };

const ParamKind paramKinds[numParams] = {
    switchParam, continuousParam, continuousParam, choiceParam, continuousParam, continuousParam, choiceParam,
    continuousParam, choiceParam, continuousParam, continuousParam, switchParam, snapshotParam, choiceParam,
    continuousParam, switchParam, choiceParam, continuousParam, continuousParam
};

// For choices the maximum is the number of texts minus one: LO Hz has four texts and a maximum of
// 3. Adding a text means raising the maximum too.
const float paramMinimum[numParams] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, -8, 20, 0, 0, 0, 1000, 0, 0, 0, -10 };
const float paramMaximum[numParams] = { 1, 10, 10, 3, 10, 10, 9, 10, 2, 8, 250, 1, 31, 1, 20000, 1, 1, 100, 10 };

const int knobTableA[17] = { 0, 8, 14, 20, 26, 32, 38, 44, 50, 56, 62, 68, 74, 80, 86, 92, 100 };
const int knobTableB[17] = { 0, 7, 14, 22, 29, 37, 44, 51, 59, 66, 74, 79, 83, 87, 90, 94, 100 };
// Entries 0, 2, 4 up to 30 repeat the first sixteen of knobTableB, with one extra stop between
// neighbours: entry 16 here and entry 8 there are both 59. Only the end differs, where 98 comes
// before 100.
const int knobTableC[34] = { 0, 3, 7, 11, 14, 18, 22, 25, 29, 33, 37, 40, 44, 48, 51, 55, 59,
                             62, 66, 70, 74, 77, 79, 81, 83, 85, 87, 88, 90, 92, 94, 96, 98, 100 };

namespace
{
    const char* const switchTexts[] = { "OFF", "ON" };
    const char* const loHzTexts[] = { "20", "30", "60", "100" };
    const char* const hiBoostKHzTexts[] = { "3", "4", "5", "6", "8", "10", "12", "16", "20", "28" };
    const char* const hiCutKHzTexts[] = { "5", "10", "20" };
    const char* const slopeTexts[] = { "12db/oct", "24db/oct" };
    const char* const otherTexts[] = { "CHOICE 1", "CHOICE 2" };

    template <size_t N>
    juce::StringArray texts (const char* const (&list)[N])
    {
        return juce::StringArray (list, (int) N);
    }

    // Copies of a var share one array by reference; building a new one per call keeps a change to
    // one value from reaching another's default.
    juce::var doubles (std::initializer_list<double> values)
    {
        juce::Array<juce::var> array;

        for (auto v : values)
            array.add (v);

        return juce::var (array);
    }
}

juce::StringArray getChoiceTexts (int id)
{
    switch (id)
    {
        case engage:
        case hpfEngage:
        case lpfEngage:     return texts (switchTexts);
        case loHz:          return texts (loHzTexts);
        case hiBoostKHz:    return texts (hiBoostKHzTexts);
        case hiCutKHz:      return texts (hiCutKHzTexts);
        case hpfSlope:
        case lpfSlope:      return texts (slopeTexts);

        // Texts count from 1 while the value counts from 0: value 0 reads "1" and value 31 reads
        // "32".
        case snapshot:
        {
            juce::StringArray numbers;

            for (int i = 1; i <= numSnapshots; ++i)
                numbers.add (juce::String (i));

            return numbers;
        }

        default:            return texts (otherTexts);
    }
}

// The type of the returned var matters as well as its number: 0, 0.0 and false make an int, a
// double and a bool.
juce::var getNonAutomatableDefault (int id)
{
    // This range test relies on the enum keeping these twelve ids together; an id inserted between
    // them would start as true.
    if (id >= snapshotEngage && id <= snapshotHpfEngage)
        return true;

    switch (id)
    {
        case isConnected:                   return false;
        case connectedDevSn:                return (juce::int64) 0;
        case shouldBeConnected:             return true;
        case scaleFactor:                   return 1.0;
        case mouseOverFilter:
        case mouseDragFilter:               return (int) noHandle;
        case mouseOverParam:                return 0x80000;
        case analyserResolution:            return 8;
        case analyserSpeed:                 return 0.75;
        case analyserSlope:                 return 0.0;
        case analyserZoom:                  return -90.0;
        case analyserChannel:               return 2;
        case analyserHeight:                return 0;
        case hardwareInLevelL:
        case hardwareInLevelR:
        case hardwareOutLevelL:
        case hardwareOutLevelR:             return -100.0;
        case accessibilityCommand:          return 0;
        case firmwareVersion:               return 0.0;
        // For the two id values 0 would already be a valid id (ENGAGE, IS CONNECTED), so they
        // start at -1.
        case hintsVisible:
        case hintDescription:
        case automatableParamId:
        case nonAutomatableParamId:
        case snapshotsSettingsWindowOpen:   return -1;
        case chartCursorXYCoord:
        case handleXYDragLoCut:
        case handleXYDragLoBoost:
        case handleXYDragHiCut:             return doubles ({ 0.0, 0.0 });
        case handleXYQDragHiBoost:          return doubles ({ 0.0, 0.0, 0.0 });
        case filterAudition:                return 0;
        case handleXDragHpf:                return 20.0;
        case handleXDragLpf:                return 20000.0;
        case selectedPreset:                return "Default";
        default:                            break;
    }

    // The remaining ids are switches that start off: SNAPSHOT VISIBLE, CAN UNDO/REDO/PASTE,
    // the mouse-over flags, ANALYSER FREEZE and ON/OFF, QUANTIZE KNOBS, the settings
    // window flag, AUDITING OPTION and LIMITED EDITION.
    return false;
}
} // namespace ParamData
