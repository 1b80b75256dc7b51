#pragma once

#include <qv_core/qv_core.h>

#include "core/ParamData.h"
#include "dsp/VHRN_DspEq.h"

class HRNqParamsManager;

/**
    The message-thread side of the digital filter bank: listens to the HPF and
    LPF parameters and to "FILTER AUDITION", and turns them into per-channel
    target cutoffs and filter states for the audio thread.

    In normal operation (audition mode 0) the filters follow their own
    parameters. In an audition mode the same two filters let through only the
    band that one control of the unit works on: what the HPF or the LPF removes,
    the LO band, the HI BOOST band or the HI CUT band.

    Every handler runs on the message thread; the only thing shared with the
    audio thread is the filter bank's atomic targets.
*/
class VHRN_DspEqManager : public juce::QvParamsManager::AutomatableParamListener,
                          public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    explicit VHRN_DspEqManager (HRNqParamsManager& registry);

    /** Unregisters from every parameter, then destroys the filter bank. */
    ~VHRN_DspEqManager() override;

    //==============================================================================
    /** Registers for "FILTER AUDITION" and the filter and band parameters, each
        with an immediate call-back so the targets follow the current values.
        Message thread; the bank keeps targets set before its first prepare, so
        this may come first. Calling again adds no second registration but
        sends every current value again. */
    void registerListeners();

    /** Leaves the listener lists of every id registerListeners() joined. */
    void removeAllParamListeners();

    /** The filter bank the audio callback runs. */
    VHRN_DspEq<float>& getFilterBank() noexcept          { return filterBank; }

    /** The audition mode in force: a ParamData::AuditionFilterId, or an unknown
        value, which leaves the targets alone until a known one arrives. */
    int getAuditionMode() const noexcept                 { return auditionMode.load(); }

    //==============================================================================
    using juce::QvParamsManager::AutomatableParamListener::paramValueChanged;

    /** A filter or band parameter changed (physical units). */
    void paramValueChanged (int id, float value) override;

    /** "FILTER AUDITION" changed; other ids are ignored. */
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    //==============================================================================
    /** The band of the HI BOOST audition, in Hz, for a "HI BOOST KHz" index and a
        "HI BOOST CURVE" position (0..10). */
    struct Band
    {
        float low = 0.0f, high = 0.0f;
    };

    static Band getHiBoostBand (int kHzIndex, float curve) noexcept;

    /** The LO audition's cutoff in Hz for a "LO Hz" index. */
    static double getLoAuditionFrequency (int loHzIndex) noexcept;

private:
    using Filter = VHRN_DspEq<float>::FilterId;

    void enterAuditionMode (int mode);
    void writeHiBoostBand (int kHzIndex, float curve);
    void setCutoff (Filter, double cutoffHz);
    void setState (Filter, int state);
    float param (int id) const;

    HRNqParamsManager& registry;
    VHRN_DspEq<float> filterBank;
    std::atomic<int> auditionMode { ParamData::auditionNone };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VHRN_DspEqManager)
};
