#pragma once

#include <juce_dsp/juce_dsp.h>

#include "curve/CircuitElement.h"
#include "curve/VarnelStructCPP.h"

//==============================================================================
/** A curve's grid for the digital-style filter responses. The apply functions
    multiply into gain, so an owner sets the gains to 1 first and may apply
    several responses in a row to get their product; converting to dB is the
    owner's job.
*/
struct FilterGraphDataCPP
{
    float range[2] = {};        ///< start and end of the grid's frequency range, Hz; kept for the owner
    int count = 0;              ///< number of points
    float* gain = nullptr;      ///< linear gain per point, multiplied in place; not owned
    float* frequency = nullptr; ///< frequency per point, Hz; not owned
    double sampleRate = 0.0;    ///< rate the digital sections are designed at, Hz
};

/** Cutoff (Hz) and Q of the drawn high-pass section. */
struct HPFDataCPP
{
    float frequency = 0.0f;
    float Q = 0.0f;
};

/** Cutoff (Hz) and Q of the drawn low-pass section. */
struct LPFDataCPP
{
    float frequency = 0.0f;
    float Q = 0.0f;
};

/** A curve's grid for the passive network's response, which is evaluated in
    continuous frequency and so needs no sample rate.
*/
struct PassiveGraphData
{
    int range[2] = {};          ///< start and end of the grid's frequency range, whole Hz; kept for the owner
    int count = 0;              ///< number of points
    float* gain = nullptr;      ///< linear gain per point, multiplied in place; not owned
    float* omega = nullptr;     ///< angular frequency 2 pi f per point, rad/s; not owned
};

//==============================================================================
/** Multiplies every gain by the filter's magnitude at that point's frequency,
    once per stage: slope 0 is one stage, slope 1 two equal stages (never fewer
    than one).
*/
void applyFilterToGraphCPP (FilterGraphDataCPP* grid, const juce::dsp::IIR::Filter<double>& filter, int slope);

/** Multiplies every gain by a second-order high-pass section designed at the
    grid's sample rate; slope 0 gives 12 dB/oct, slope 1 24 dB/oct.
*/
void applyHpfToGraphDataCPP (FilterGraphDataCPP* grid, HPFDataCPP* hpf, int slope);

/** Multiplies every gain by a second-order low-pass section designed at the
    grid's sample rate; slope 0 gives 12 dB/oct, slope 1 24 dB/oct.
*/
void applyLpfToGraphDataCPP (FilterGraphDataCPP* grid, LPFDataCPP* lpf, int slope);

/** Multiplies every gain by the magnitude of the passive network's response
    (bottom branch over the sum of both branches, brought back to about unity
    gain) at that point's angular frequency. network is element E0 of a built
    network; a released or unbuilt network leaves the gains untouched.
*/
void applyVarnelToGraphData (PassiveGraphData* grid, CircuitElement* network);

/** The same for the network of a VarnelStructCPP. */
void applyVarnelToGraphData (PassiveGraphData* grid, VarnelStructCPP* varnel);
