/*
 * Binds the shared passive-band node to HI CUT, a band without a curve parameter.
 */
#include "gui/chart/HiCutPartGraphNode.h"
#include "gui/chart/PassiveHiCutFilterHandle.h"
#include "gui/theme/GuiTheme.h"

using namespace ParamData;

// The -1 and the null setter belong together: with no curve id, the base skips setCurve and
// expects two values in a drag message.
HiCutPartGraphNode::HiCutPartGraphNode (HRNqParamsManager& registry)
    : PassivePartGraphNode (registry, hiCutHandle, GuiTheme::filterHicColour,
                            { hiCut, -1, hiCutKHz, handleXYDragHiCut, { 5000.0f, 20000.0f },
                              &VarnelStructCPP::setHiCut, &VarnelStructCPP::setHiCutFreq, nullptr, false })
{
}

void HiCutPartGraphNode::defineHandle()
{
    handle = std::make_unique<PassiveHiCutFilterHandle> (*paramsManager, hiCutHandle, colour, handlePoint);
}
