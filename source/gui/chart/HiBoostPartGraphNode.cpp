/*
 * Binds the shared passive-band node to the three HI BOOST parameters and supplies the band's
 * handle.
 */
#include "gui/chart/HiBoostPartGraphNode.h"
#include "gui/chart/PassiveHiBoostFilterHandle.h"
#include "gui/theme/GuiTheme.h"

using namespace ParamData;

// The last argument, false, makes a drag write the frequency parameter after the knob and the
// curve.
HiBoostPartGraphNode::HiBoostPartGraphNode (HRNqParamsManager& registry)
    : PassivePartGraphNode (registry, hiBoostHandle, GuiTheme::filterHiBColour,
                            { hiBoost, hiBoostCurve, hiBoostKHz, handleXYQDragHiBoost, { 3000.0f, 28000.0f },
                              &VarnelStructCPP::setHiBoost, &VarnelStructCPP::setHiBoostFreq, &VarnelStructCPP::setHiBoostCurve, false })
{
}

void HiBoostPartGraphNode::defineHandle()
{
    handle = std::make_unique<PassiveHiBoostFilterHandle> (*paramsManager, hiBoostHandle, colour, handlePoint);
}
