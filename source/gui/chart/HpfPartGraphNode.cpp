/*
 * Binds the shared digital-filter node to the high-pass parameters and supplies its handle.
 */
#include "gui/chart/HpfPartGraphNode.h"
#include "gui/chart/HpfFilterHandle.h"
#include "gui/theme/GuiTheme.h"

using namespace ParamData;

HpfPartGraphNode::HpfPartGraphNode (HRNqParamsManager& registry)
    : DigitalFilterPartGraphNode (registry, hpfHandle, GuiTheme::filterHpfColour,
                                  { hpfFrequency, hpfEngage, hpfSlope, handleXDragHpf, true })
{
}

// Base constructors cannot reach this override, so it has to be called on the finished node.
void HpfPartGraphNode::defineHandle()
{
    handle = std::make_unique<HpfFilterHandle> (*paramsManager, hpfHandle, colour, handlePoint);
}
