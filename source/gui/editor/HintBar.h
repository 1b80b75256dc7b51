#pragma once

#include <qv_gui/qv_gui.h>

class HRNqParamsManager;

/**
    The window's hint bar: turns the id of the control under the mouse
    ("AUTOMATABLE PARAM ID" from the front panel, "NON AUTOMATABLE PARAM ID" from
    the menu bar's switches) into the text of "HINT DESCRIPTION", which the bar
    shows. An id without a text clears it.
*/
class HintBar : public juce::qv_hint_bar
{
public:
    explicit HintBar (HRNqParamsManager& registry);
    ~HintBar() override;

    void nonAutomatableParamValueChanged (int id, juce::var value) override;
    void hintBarResized() override {}

    /** The hint of a front-panel parameter id; empty for ids without one. */
    static juce::String getParameterHint (int paramId);

    /** The hint of a non-automatable value id; empty for ids without one. */
    static juce::String getValueHint (int nonAutomatableId);

    HRNqParamsManager& paramsManager;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HintBar)
};
