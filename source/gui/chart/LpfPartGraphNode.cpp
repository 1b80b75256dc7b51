/*
 * Binds the shared digital-filter node to the low-pass parameters and supplies its handle.
 */
#include "gui/chart/LpfPartGraphNode.h"
#include "gui/chart/LpfFilterHandle.h"
#include "gui/theme/GuiTheme.h"

using namespace ParamData;

LpfPartGraphNode::LpfPartGraphNode (HRNqParamsManager& registry)
    : DigitalFilterPartGraphNode (registry, lpfHandle, GuiTheme::filterLpfColour,
                                  { lpfFrequency, lpfEngage, lpfSlope, handleXDragLpf, false })
{
}

// Base constructors cannot reach this override, so it has to be called on the finished node.
void LpfPartGraphNode::defineHandle()
{
    handle = std::make_unique<LpfFilterHandle> (*paramsManager, lpfHandle, colour, handlePoint);
}
