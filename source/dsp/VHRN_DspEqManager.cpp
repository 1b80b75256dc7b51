/*
 * Turns parameter changes into target cutoffs and states for a highpass and a lowpass in one
 * filter bank. A new audition mode is stored in auditionMode and then rewrites both filters from
 * the registry's current values; a change of another parameter is checked against that mode and
 * touches the filters only where the mode depends on it. Updates ignored in one mode are not lost,
 * because entering a known mode reads the registry afresh. Each route that sets targets ends with
 * one publishChanges() call.
 */
#include "dsp/VHRN_DspEqManager.h"

#include "core/HRNqParamsManager.h"

using namespace ParamData;

namespace
{
    constexpr int filterParamIds[] = { hpfFrequency, hpfEngage, hpfSlope, lpfFrequency, lpfEngage, lpfSlope,
                                       loHz, hiBoostCurve, hiBoostKHz, hiCutKHz };

    /** A choice parameter's index: the value taken as an integer (-1 when it is not a number). */
    int toIndex (float value) noexcept
    {
        // The cast drops the fraction, so 2.9 gives 2. Limiting first matters because casting a
        // float beyond the range of int is undefined, and the -1 for NaN or infinity lands in the
        // fallback branch of the lookups below.
        return std::isfinite (value) ? (int) juce::jlimit (-1.0e6f, 1.0e6f, value) : -1;
    }

    /** A switch and slope pair as a filter state: off, 12 dB/oct or 24 dB/oct. */
    int engagedState (float engage, float slope) noexcept
    {
        return engage < 0.5f ? 0 : (slope < 0.5f ? 1 : 2);
    }

    /** A slope as the state of a filter that is on. */
    int slopeState (float slope) noexcept
    {
        return slope < 0.5f ? 1 : 2;
    }

    // Relies on the audition ids being consecutive, with auditionNone lowest and auditionHiCut
    // highest; an id added outside that range would be stored but not acted on.
    bool isKnownMode (int mode) noexcept
    {
        return mode >= auditionNone && mode <= auditionHiCut;
    }
}

//==============================================================================
VHRN_DspEqManager::VHRN_DspEqManager (HRNqParamsManager& registryToUse)
    : registry (registryToUse)
{
}

VHRN_DspEqManager::~VHRN_DspEqManager()
{
    removeAllParamListeners();
}

void VHRN_DspEqManager::registerListeners()
{
    // The audition mode comes first, so that when the filter parameters send their values straight
    // after, paramValueChanged() already judges them by the right mode.
    registry.addNonAutomatableParamListener (this, filterAudition, juce::QvParamsManager::notifyOnRegistration);

    for (auto id : filterParamIds)
        registry.addParamListener (this, id, juce::QvParamsManager::notifyOnRegistration);
}

void VHRN_DspEqManager::removeAllParamListeners()
{
    registry.removeNonAutomatableParamListener (this, filterAudition);

    for (auto id : filterParamIds)
        registry.removeParamListener (this, id);
}

//==============================================================================
VHRN_DspEqManager::Band VHRN_DspEqManager::getHiBoostBand (int kHzIndex, float curve) noexcept
{
    constexpr float centres[] = { 3000.0f, 4000.0f, 5000.0f, 6000.0f, 8000.0f, 10000.0f, 12000.0f, 16000.0f, 20000.0f };
    // Indexes 0 to 8 pick a centre; 9, -1 and other values outside the table give 28 kHz.
    const auto f = juce::isPositiveAndBelow (kHzIndex, (int) std::size (centres)) ? centres[kHzIndex] : 28000.0f;

    // The width x grows with the centre, and by up to 75 percent with the curve. At 3 kHz x0 is
    // about 1636, so curve 0 gives roughly 1788 to 5864 Hz and curve 10, with x about 2864, gives
    // 879 to 8011 Hz.
    const auto x0 = 0.5345455f * f + 32.727264f;
    const auto x  = ((curve / 10.0f) * 7.5f / 10.0f) * x0 + x0;

    return { f + x / -1.35f, f + 1.75f * x };
}

double VHRN_DspEqManager::getLoAuditionFrequency (int loHzIndex) noexcept
{
    switch (loHzIndex)
    {
        case 0:  return 70.0;
        case 1:  return 80.0;
        case 2:  return 110.0;
        default: return 150.0;
    }
}

//==============================================================================
void VHRN_DspEqManager::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id != filterAudition)
        return;

    const auto mode = (int) value;

    // A start-up call-back with auditionNone stops here, as auditionMode already holds that value;
    // the filter parameters' own call-backs then fill the targets.
    if (mode == auditionMode.load())
        return;

    // Unknown modes are stored too. They match no branch in paramValueChanged(), which freezes the
    // targets, and a later return to the earlier mode counts as a change and writes them anew.
    auditionMode.exchange (mode);

    if (isKnownMode (mode))
        enterAuditionMode (mode);
}

// Each known mode sets up both filters, since the mode left behind may have used either one for
// another purpose.
void VHRN_DspEqManager::enterAuditionMode (int mode)
{
    switch (mode)
    {
        case auditionNone:
            setCutoff (Filter::hpf, param (hpfFrequency));
            setState (Filter::hpf, engagedState (param (hpfEngage), param (hpfSlope)));
            setCutoff (Filter::lpf, param (lpfFrequency));
            setState (Filter::lpf, engagedState (param (lpfEngage), param (lpfSlope)));
            break;

        case auditionHpf:
            setState (Filter::hpf, 0);
            // A lowpass at the HPF's own cutoff passes what that filter would remove: with the HPF
            // at 80 Hz, what lies below 80 Hz is heard.
            setCutoff (Filter::lpf, param (hpfFrequency));
            setState (Filter::lpf, 2);
            break;

        case auditionLpf:
            setState (Filter::lpf, 0);
            setCutoff (Filter::hpf, param (lpfFrequency));
            setState (Filter::hpf, 2);
            break;

        case auditionLoBoost:
        case auditionLoCut:
            setState (Filter::hpf, 0);
            setCutoff (Filter::lpf, getLoAuditionFrequency (toIndex (param (loHz))));
            setState (Filter::lpf, 1);
            break;

        case auditionHiBoost:
            writeHiBoostBand (toIndex (param (hiBoostKHz)), param (hiBoostCurve));
            return;

        case auditionHiCut:
        {
            const auto index = toIndex (param (hiCutKHz));
            setState (Filter::lpf, 0);
            setCutoff (Filter::hpf, index == 0 ? 4800.0 : (index == 1 ? 9800.0 : 19800.0));
            setState (Filter::hpf, 1);
            break;
        }

        default:
            return;
    }

    filterBank.publishChanges();
}

// The highpass at the lower edge and the lowpass at the upper edge, both at 24 dB/oct, leave the
// band between them.
void VHRN_DspEqManager::writeHiBoostBand (int kHzIndex, float curve)
{
    const auto band = getHiBoostBand (kHzIndex, curve);
    setCutoff (Filter::hpf, band.low);
    setState (Filter::hpf, 2);
    setCutoff (Filter::lpf, band.high);
    setState (Filter::lpf, 2);
    filterBank.publishChanges();
}

//==============================================================================
void VHRN_DspEqManager::paramValueChanged (int id, float value)
{
    const auto mode = auditionMode.load();

    switch (id)
    {
        case loHz:
            if (mode != auditionLoBoost && mode != auditionLoCut)
                return;

            setState (Filter::hpf, 0);
            setState (Filter::lpf, 1);
            setCutoff (Filter::lpf, getLoAuditionFrequency (toIndex (value)));
            break;

        case hiBoostCurve:
            if (mode == auditionHiBoost)
                writeHiBoostBand (toIndex (param (hiBoostKHz)), value);
            return;

        case hiBoostKHz:
            if (mode == auditionHiBoost)
                writeHiBoostBand (toIndex (value), param (hiBoostCurve));
            return;

        case hiCutKHz:
        {
            if (mode != auditionHiCut)
                return;

            const auto index = toIndex (value);
            setState (Filter::lpf, 0);
            setCutoff (Filter::hpf, index == 0 ? 3000.0 : (index == 1 ? 8000.0 : 18000.0));
            setState (Filter::hpf, 1);
            break;
        }

        case hpfFrequency:
            if (mode == auditionNone)
            {
                setCutoff (Filter::hpf, value);
            }
            else if (mode == auditionHpf)
            {
                setState (Filter::hpf, 0);
                setCutoff (Filter::lpf, value);
                // slopeState() leaves out the engage switch, so the audition is heard even while
                // the HPF itself is switched off.
                setState (Filter::lpf, slopeState (param (hpfSlope)));
            }
            else
            {
                return;
            }
            break;

        case hpfEngage:
        case hpfSlope:
            if (mode == auditionNone)
            {
                // Two ids share this case, so value could be either the switch or the slope. Both
                // are read from the registry instead, which must therefore hold the new value
                // before it calls its listeners.
                setState (Filter::hpf, engagedState (param (hpfEngage), param (hpfSlope)));
            }
            else if (mode == auditionHpf)
            {
                setState (Filter::hpf, 0);
                setState (Filter::lpf, slopeState (param (hpfSlope)));
                setCutoff (Filter::lpf, param (hpfFrequency));
            }
            else
            {
                return;
            }
            break;

        case lpfFrequency:
            if (mode == auditionNone)
            {
                setCutoff (Filter::lpf, value);
            }
            else if (mode == auditionLpf)
            {
                setState (Filter::lpf, 0);
                setCutoff (Filter::hpf, value);
                setState (Filter::hpf, slopeState (param (lpfSlope)));
            }
            else
            {
                return;
            }
            break;

        case lpfEngage:
        case lpfSlope:
            if (mode == auditionNone)
            {
                setState (Filter::lpf, engagedState (param (lpfEngage), param (lpfSlope)));
            }
            else if (mode == auditionLpf)
            {
                setState (Filter::lpf, 0);
                setState (Filter::hpf, slopeState (param (lpfSlope)));
                setCutoff (Filter::hpf, param (lpfFrequency));
            }
            else
            {
                return;
            }
            break;

        default:
            return;
    }

    // Reached only after a target was set; modes that ignore the parameter return earlier, and the
    // HI BOOST cases publish inside writeHiBoostBand().
    filterBank.publishChanges();
}

//==============================================================================
void VHRN_DspEqManager::setCutoff (Filter filter, double cutoffHz)
{
    filterBank.setTargetCutoff (filter, cutoffHz);
}

void VHRN_DspEqManager::setState (Filter filter, int state)
{
    filterBank.setTargetState (filter, state);
}

float VHRN_DspEqManager::param (int id) const
{
    return registry.getParamValue (id);
}
