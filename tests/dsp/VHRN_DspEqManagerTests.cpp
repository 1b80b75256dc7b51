/*
 * Drives a VHRN_DspEqManager with parameter and audition mode changes and checks the target
 * cutoffs and states it gives its filter bank. Values travel from the processor's registry through
 * the manager's listeners to the bank; no audio is processed, only targets are read. Scenarios are
 * tables of steps, and what one step leaves behind carries over to the next. In the states, 0 is
 * off, 1 is 12 dB/oct and 2 is 24 dB/oct.
 */
#include <gtest/gtest.h>

#include "core/HRNqPluginInstance.h"
#include "dsp/VHRN_DspEqManager.h"

#include <cmath>

using namespace ParamData;

namespace
{
    using Filter = VHRN_DspEq<float>::FilterId;

    struct Targets
    {
        double hpfCutoff;
        int hpfState;
        double lpfCutoff;
        int lpfState;
    };

    /** The HI BOOST audition's targets for a band centre (Hz) and curve position. */
    Targets hiBoostTargets (double centre, double curve)
    {
        // For a centre of 3000 Hz and curve 0, x is about 1636.36, which gives 1787.88 and 5863.64
        // Hz. At curve 10 the factor is 1.75, x is 2863.64 and the band widens to 878.79 and
        // 8011.36 Hz.
        const auto x = (0.5345455 * centre + 32.727264) * (1.0 + 0.075 * curve);
        return { centre - x / 1.35, 2, centre + 1.75 * x, 2 };
    }

    /** A processor's registry with a filter manager registered on a prepared bank. */
    struct DspEqManagerTest : public ::testing::Test
    {
        void SetUp() override
        {
            manager = std::make_unique<VHRN_DspEqManager> (registry);
            manager->getFilterBank().prepare (48000.0, 512, 2);
            // Registration calls back at once with the present values, so the prepared bank holds
            // the defaults before a scenario's first step.
            manager->registerListeners();
        }

        void setParam (int id, float value)   { registry.setParamValue (nullptr, id, value); }
        void setMode (int mode)               { registry.setNonAutomatableParamValue (nullptr, filterAudition, mode); }

        void expectTargets (const Targets& t)
        {
            auto& bank = manager->getFilterBank();

            // Both channels must get the same targets. The 0.01 Hz tolerance leaves room for
            // expected values written with two decimals, such as 1787.88.
            for (int c = 0; c < 2; ++c)
            {
                SCOPED_TRACE (testing::Message() << "channel " << c);
                EXPECT_NEAR (bank.getTargetCutoff (Filter::hpf, c), t.hpfCutoff, 0.01);
                EXPECT_EQ (bank.getTargetState (Filter::hpf, c), t.hpfState);
                EXPECT_NEAR (bank.getTargetCutoff (Filter::lpf, c), t.lpfCutoff, 0.01);
                EXPECT_EQ (bank.getTargetState (Filter::lpf, c), t.lpfState);
            }
        }

        // The order of these members matters: registry refers into processor, and manager is built
        // on registry. Members are destroyed in reverse, so the manager goes while the registry
        // still exists.
        std::unique_ptr<juce::AudioProcessor> processor { createPluginFilter() };
        HRNqParamsManager& registry = static_cast<HRNqPluginInstance&> (*processor).getParamsManager();
        std::unique_ptr<VHRN_DspEqManager> manager;
    };

    /** One step of a scenario: a parameter change ('p', id, value) or an
        audition mode change ('m', mode), then the targets expected. */
    struct Step
    {
        char kind;
        int id;
        // For 'm' this carries the mode, and id is unused.
        float value;
        Targets expected;
    };

    void run (DspEqManagerTest& t, std::initializer_list<Step> steps)
    {
        int index = 0;

        for (const auto& s : steps)
        {
            SCOPED_TRACE (testing::Message() << "step " << index++ << (s.kind == 'm' ? ": mode " : ": id ")
                                             << (s.kind == 'm' ? (int) s.value : s.id) << " = " << s.value);
            if (s.kind == 'm')
                t.setMode ((int) s.value);
            else
                t.setParam (s.id, s.value);

            t.expectTargets (s.expected);
        }
    }
}

//==============================================================================
TEST_F (DspEqManagerTest, NormalOperationFollowsTheFilterParameters)
{
    // Registration delivered the defaults: HPF 20 Hz off, LPF 20 kHz off.
    expectTargets ({ 20.0, 0, 20000.0, 0 });

    // A frequency change moves the target cutoff even while its filter is off. Engaging gives the
    // state that belongs to the slope: 1 for slope 0, and 2 for the default slope.
    run (*this, {
        { 'p', hpfFrequency, 85.0f,    { 85.0, 0, 20000.0, 0 } },
        { 'p', hpfEngage,    1.0f,     { 85.0, 2, 20000.0, 0 } },
        { 'p', hpfSlope,     0.0f,     { 85.0, 1, 20000.0, 0 } },
        { 'p', lpfEngage,    1.0f,     { 85.0, 1, 20000.0, 2 } },
        { 'p', lpfFrequency, 6500.0f,  { 85.0, 1, 6500.0, 2 } },
        { 'p', lpfSlope,     0.0f,     { 85.0, 1, 6500.0, 1 } },
        { 'p', hpfEngage,    0.0f,     { 85.0, 0, 6500.0, 1 } },
        { 'p', loHz,         3.0f,     { 85.0, 0, 6500.0, 1 } },     // band controls act only in auditions
        { 'p', hiCutKHz,     2.0f,     { 85.0, 0, 6500.0, 1 } },
    });
}

TEST_F (DspEqManagerTest, HpfAndLpfAuditions)
{
    // Mode 1 switches the HPF off and puts the LPF at the HPF's cutoff, so the part the HPF would
    // remove is heard; mode 2 is the mirror image. The filter switched off keeps its last target
    // cutoff, such as 90 Hz for the LPF in mode 2. The 30 Hz set during mode 2 is remembered and
    // arrives with mode 0.
    run (*this, {
        { 'p', hpfSlope,     0.0f,     { 20.0, 0, 20000.0, 0 } },
        { 'p', hpfFrequency, 150.0f,   { 150.0, 0, 20000.0, 0 } },
        // Entering uses 24 dB/oct; later changes use the slope parameter.
        { 'm', 0, 1.0f,                { 150.0, 0, 150.0, 2 } },
        { 'p', hpfFrequency, 90.0f,    { 150.0, 0, 90.0, 1 } },
        { 'p', hpfSlope,     1.0f,     { 150.0, 0, 90.0, 2 } },
        { 'p', lpfFrequency, 3000.0f,  { 150.0, 0, 90.0, 2 } },      // the LPF's own controls do nothing here
        { 'm', 0, 2.0f,                { 3000.0, 2, 90.0, 0 } },
        { 'p', lpfSlope,     0.0f,     { 3000.0, 1, 90.0, 0 } },
        { 'p', lpfFrequency, 4000.0f,  { 4000.0, 1, 90.0, 0 } },
        { 'p', hpfFrequency, 30.0f,    { 4000.0, 1, 90.0, 0 } },
        { 'm', 0, 0.0f,                { 30.0, 0, 4000.0, 0 } },
    });
}

TEST_F (DspEqManagerTest, BandAuditions)
{
    // Modes 3 and 4 low-pass at the loHz choice, where indices 0 to 3 give 70, 80, 110 and 150 Hz.
    // Mode 5 uses both filters as a band, and mode 6 high-passes at the hiCutKHz choice. Entering
    // mode 6 with index 2 gives 19800 Hz, while moving the control to index 2 during the audition
    // gives 18000 Hz, so the two paths need their own rows.
    run (*this, {
        { 'p', loHz, 2.0f,             { 20.0, 0, 20000.0, 0 } },
        { 'm', 0, 3.0f,                { 20.0, 0, 110.0, 1 } },
        { 'p', loHz, 0.0f,             { 20.0, 0, 70.0, 1 } },
        { 'p', hpfFrequency, 200.0f,   { 20.0, 0, 70.0, 1 } },       // kept for the return to normal
        { 'm', 0, 4.0f,                { 20.0, 0, 70.0, 1 } },
        { 'p', loHz, 1.0f,             { 20.0, 0, 80.0, 1 } },
        { 'p', loHz, 3.0f,             { 20.0, 0, 150.0, 1 } },

        { 'm', 0, 5.0f,                { 1787.88, 2, 5863.64, 2 } },
        { 'p', hiBoostCurve, 10.0f,    { 878.79, 2, 8011.36, 2 } },
        { 'p', hiBoostKHz, 9.0f,       hiBoostTargets (28000.0, 10.0) },
        { 'p', hiBoostKHz, 4.0f,       hiBoostTargets (8000.0, 10.0) },
        { 'p', hiCutKHz, 1.0f,         hiBoostTargets (8000.0, 10.0) },
        { 'm', 0, 6.0f,                { 9800.0, 1, hiBoostTargets (8000.0, 10.0).lpfCutoff, 0 } },
        { 'p', hiCutKHz, 2.0f,         { 18000.0, 1, hiBoostTargets (8000.0, 10.0).lpfCutoff, 0 } },
        { 'p', hiCutKHz, 0.0f,         { 3000.0, 1, hiBoostTargets (8000.0, 10.0).lpfCutoff, 0 } },
        { 'm', 0, 0.0f,                { 200.0, 0, 20000.0, 0 } },
        { 'p', hiCutKHz, 2.0f,         { 200.0, 0, 20000.0, 0 } },
        { 'm', 0, 6.0f,                { 19800.0, 1, 20000.0, 0 } },
    });
}

TEST (VHRN_DspEqManager, HiBoostBandEdges)
{
    struct Case { int index; float curve; Targets expected; };
    // Index 9 has its centre at 28000 Hz, and both 42 and -1 must give that same centre.
    const Case cases[] = {
        { 0, 0.0f,  { 1787.88, 2, 5863.64, 2 } },
        { 0, 10.0f, { 878.79, 2, 8011.36, 2 } },
        { 3, 4.4f,  hiBoostTargets (6000.0, 4.4) },
        { 8, 0.0f,  hiBoostTargets (20000.0, 0.0) },
        { 9, 5.0f,  hiBoostTargets (28000.0, 5.0) },
        { 42, 0.0f, hiBoostTargets (28000.0, 0.0) },
        { -1, 0.0f, hiBoostTargets (28000.0, 0.0) },
    };

    for (const auto& c : cases)
    {
        const auto band = VHRN_DspEqManager::getHiBoostBand (c.index, c.curve);
        EXPECT_NEAR (band.low, c.expected.hpfCutoff, 0.01) << c.index << ", " << c.curve;
        EXPECT_NEAR (band.high, c.expected.lpfCutoff, 0.01) << c.index << ", " << c.curve;
    }
}

TEST_F (DspEqManagerTest, UnknownModeFreezesTheTargets)
{
    // Modes 7 and -1 leave the last targets in place, but parameter values are still recorded.
    // Returning to mode 0 therefore brings the HPF to 120 Hz and the LPF to state 2 in one step.
    run (*this, {
        { 'p', hpfEngage, 1.0f,        { 20.0, 2, 20000.0, 0 } },
        { 'm', 0, 7.0f,                { 20.0, 2, 20000.0, 0 } },
        { 'p', hpfFrequency, 120.0f,   { 20.0, 2, 20000.0, 0 } },
        { 'p', lpfEngage, 1.0f,        { 20.0, 2, 20000.0, 0 } },
        { 'm', 0, -1.0f,               { 20.0, 2, 20000.0, 0 } },
        { 'm', 0, 0.0f,                { 120.0, 2, 20000.0, 2 } },
    });

    EXPECT_EQ (manager->getAuditionMode(), 0);
}

TEST_F (DspEqManagerTest, RegisteringAgainAddsNoSecondEntry)
{
    struct CountingManager : public VHRN_DspEqManager
    {
        using VHRN_DspEqManager::VHRN_DspEqManager;
        using VHRN_DspEqManager::paramValueChanged;

        void paramValueChanged (int id, float value) override
        {
            ++calls;
            VHRN_DspEqManager::paramValueChanged (id, value);
        }

        int calls = 0;
    };

    manager.reset();
    auto counting = std::make_unique<CountingManager> (registry);
    counting->getFilterBank().prepare (48000.0, 512, 2);

    for (int i = 0; i < 3; ++i)
        counting->registerListeners();

    EXPECT_EQ (counting->calls, 3 * 10);   // every registration calls back once per id

    // Repeated registration must still give a single call per change; a duplicate entry would
    // raise this count.
    counting->calls = 0;
    setParam (hpfFrequency, 40.0f);
    EXPECT_EQ (counting->calls, 1);

    // Destroyed, it leaves no listener behind that could be called.
    counting.reset();

    // The ten ids and the mode are each changed once more, so an entry left behind for one of them
    // would call a destroyed object.
    for (auto id : { hpfFrequency, hpfEngage, hpfSlope, lpfFrequency, lpfEngage, lpfSlope, loHz, hiBoostCurve, hiBoostKHz, hiCutKHz })
        setParam (id, 1.0f);

    setMode (3);
}

TEST_F (DspEqManagerTest, RegistrationAfterPrepareSendsTheCurrentValues)
{
    setParam (hpfFrequency, 77.0f);
    setParam (hpfEngage, 1.0f);

    // A new bank (as after a prepare with another channel count) gets the values again.
    auto& bank = manager->getFilterBank();
    bank.prepare (96000.0, 256, 1);
    setParam (lpfFrequency, 9000.0f);   // kept for both channels; only channel 0 runs
    manager->registerListeners();

    EXPECT_EQ (bank.getNumChannels(), 1);
    EXPECT_NEAR (bank.getTargetCutoff (Filter::hpf, 0), 77.0, 1.0e-4);
    EXPECT_EQ (bank.getTargetState (Filter::hpf, 0), 2);
    EXPECT_NEAR (bank.getTargetCutoff (Filter::lpf, 0), 9000.0, 1.0e-4);
}
