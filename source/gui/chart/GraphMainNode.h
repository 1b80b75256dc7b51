#pragma once

#include "gui/chart/ChartFade.h"
#include "gui/chart/GraphNodeWithPath.h"

/** A total curve: its area in a third path, and flags for being highlighted and
    engaged that derived classes turn into opacities. */
class GraphMainNode : public GraphNodeWithPath
{
public:
    /** Stores whether no band is under the mouse. */
    virtual void setNodeHighlighted (bool highlighted)  { isHighlighted = highlighted; }

    /** Stores whether the equaliser is engaged. */
    virtual void setNodeEngaged (bool engaged)          { isEngaged = engaged; }

    juce::Path thirdPath;       ///< the area between the curve and 0 dB
    bool isOverEditor = false, isHighlighted = false, isEngaged = false;
    ChartFade fill, line;       ///< opacities of the area and of the stroke
};
