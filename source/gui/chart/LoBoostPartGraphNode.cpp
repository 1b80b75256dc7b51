/*
 * Binds the shared passive-band node to LO BOOST and supplies the band's handle.
 */
#include "gui/chart/LoBoostPartGraphNode.h"
#include "gui/chart/PassiveLoBoostFilterHandle.h"
#include "gui/theme/GuiTheme.h"

using namespace ParamData;

// LO Hz also drives the LO CUT node, so a drag here moves that band too. The final true writes the
// frequency before the knob.
LoBoostPartGraphNode::LoBoostPartGraphNode (HRNqParamsManager& registry)
    : PassivePartGraphNode (registry, loBoostHandle, GuiTheme::filterLoBColour,
                            { loBoost, -1, loHz, handleXYDragLoBoost, { 20.0f, 100.0f },
                              &VarnelStructCPP::setLoBoost, &VarnelStructCPP::setLoFreq, nullptr, true })
{
}

void LoBoostPartGraphNode::defineHandle()
{
    handle = std::make_unique<PassiveLoBoostFilterHandle> (*paramsManager, loBoostHandle, colour, handlePoint);
}
