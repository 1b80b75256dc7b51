/*
 * Turns the id of a control into its hint text. An id arrives as the value of one of two registry
 * entries, one for automatable parameters and one for the others; the matching lookup finds the
 * text, which is written to "hintDescription", the entry the base class was constructed with. The
 * bar thus passes its text through the registry instead of setting it directly.
 */
#include "gui/editor/HintBar.h"
#include "core/HRNqParamsManager.h"

using namespace ParamData;

HintBar::HintBar (HRNqParamsManager& registry)
    : qv_hint_bar (registry, hintDescription),
      paramsManager (registry)
{
    // Registered silently, so an id left over from earlier writes no hint when the bar is made.
    paramsManager.addNonAutomatableParamListener (this, automatableParamId, juce::QvParamsManager::registerSilently);
    paramsManager.addNonAutomatableParamListener (this, nonAutomatableParamId, juce::QvParamsManager::registerSilently);
}

HintBar::~HintBar()
{
    // Both registrations end here, before the registry could call a bar that is gone.
    paramsManager.removeNonAutomatableParamListener (this, automatableParamId);
    paramsManager.removeNonAutomatableParamListener (this, nonAutomatableParamId);
}

juce::String HintBar::getParameterHint (int paramId)
{
    // The cases are parameter ids written as plain numbers, so renumbering the parameters means
    // changing them here too. An id without a case gives an empty text, which replaces the
    // previous hint.
    switch (paramId)
    {
        case 0:  return "<b>ENGAGE:</b> Engages the VHRN. When it is off the VHRN is in true bypass.";
        case 1:  return "<b>LO BOOST:</b> Simultaneously boost (LO BOOST) and attenuate (LO CUT) low band within the same shelving band to create a complex curve. 14dB of Boost";
        case 2:  return "<b>LO CUT:</b> Simultaneously boost (LO BOOST) and attenuate (LO CUT) low band within the same shelving band to create a complex curve. 14dB of Attentuation";
        case 3:  return "<b>LO HZ:</b> Low band frequency selector (20-100Hz)";
        case 4:  return "<b>HI BOOST CURVE:</b> Also called Band Width (BW). Affects how much boost is applied (Broader = reduced boost)";
        case 5:  return "<b>HI BOOST:</b> Boost center on selected frequency";
        case 6:  return "<b>HI BOOST KHZ:</b> High boost frequency selector (3-28kHz)";
        case 7:  return "<b>HI CUT:</b> Attenuate on selected frequency";
        case 8:  return "<b>HI CUT KHZ:</b> High cut frequency selector (5-20kHz)";
        // The plus-minus sign is built from its character code, which keeps the source in plain
        // ASCII.
        case 9:  return juce::String ("<b>GAIN:</b> ") + juce::String::charToString ((juce::juce_wchar) 0xb1) + "8dB output gain";
        case 10: return "<b>DSP HPF FREQ:</b> Adjust digital high pass filter frequency.";
        case 11: return "<b>DSP HPF ENGAGE:</b> digital HPF on/off button. If set to off then no digital processing is performed.";
        case 12: return "<b>SNAPSHOTS:</b> Saveable snapshots.";
        default: return {};
    }
}

juce::String HintBar::getValueHint (int id)
{
    switch (id)
    {
        case snapshotVisible:
            return "<b>OPEN SNAPSHOTS PANEL:</b> Press to open/close snapshots panel.";
        case analyserOnOff:
            return "<b>ANALYSER:</b> Press to open/close frequency analyser and EQ chart.";
        // All four meter levels share one text.
        case hardwareInLevelL: case hardwareInLevelR: case hardwareOutLevelL: case hardwareOutLevelR:
            return "<b>LEVEL METERS:</b> Input level meters. It only shows gear inpul signal, so when gear VHRN is disconnected then level meters show nothing.";
        case analyserSettingsWindowOpen:
            return "<b>ANALYSER SETTINGS:</b> Press to open analyser settings panel.";
        case auditingOption:
            return "<b>AUDITION:</b> When enabled then adjusting EQ params automatically separates selected frequency to hear changes more distinguish.";
        default:
            return {};
    }
}

void HintBar::nonAutomatableParamValueChanged (int id, juce::var value)
{
    // The base class sees every change first, including those of the hint text. That entry's id
    // matches neither branch below, so writing it does not set off another write.
    qv_hint_bar::nonAutomatableParamValueChanged (id, value);

    if (id == automatableParamId)
        paramsManager.setNonAutomatableParamValue (nullptr, hintDescription, getParameterHint ((int) value));
    else if (id == nonAutomatableParamId)
        paramsManager.setNonAutomatableParamValue (nullptr, hintDescription, getValueHint ((int) value));
}
