/*
 * Paints only the child at currentIndex, and nothing when that index is out of range.
 */
#include "gui/chart/GraphSwitchNode.h"

void GraphSwitchNode::paintGraph (juce::Graphics& g)
{
    if (auto* current = children[currentIndex])
        current->paintGraph (g);
}
