/*
 * Binds the shared passive-band node to LO CUT and supplies the band's handle.
 */
#include "gui/chart/LoCutPartGraphNode.h"
#include "gui/chart/PassiveLoCutFilterHandle.h"
#include "gui/theme/GuiTheme.h"

using namespace ParamData;

// The frequency parameter and its 20 to 100 Hz limits are those of the LO BOOST node; keep the two
// in step.
LoCutPartGraphNode::LoCutPartGraphNode (HRNqParamsManager& registry)
    : PassivePartGraphNode (registry, loCutHandle, GuiTheme::filterLoCColour,
                            { loCut, -1, loHz, handleXYDragLoCut, { 20.0f, 100.0f },
                              &VarnelStructCPP::setLoCut, &VarnelStructCPP::setLoFreq, nullptr, true })
{
}

void LoCutPartGraphNode::defineHandle()
{
    handle = std::make_unique<PassiveLoCutFilterHandle> (*paramsManager, loCutHandle, colour, handlePoint);
}
