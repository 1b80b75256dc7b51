#pragma once

#include <qv_gui/qv_gui.h>

class HRNqParamsManager;

/** A bounds constrainer that only applies bounds: through the component's
    positioner when it has one, otherwise directly. */
class QV_ComponentBoundsConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void resizeStart() override {}
    void resizeEnd() override {}
    void applyBoundsToComponent (juce::Component&, juce::Rectangle<int> bounds) override;
};

/**
    The small triangle in the window's lower-right corner that scales the window:
    a horizontal drag sets "SCALE FACTOR" from the window's new width, between the
    limits of the current layout, and a command-click sets it back to 1. The
    window then resizes itself. The triangle shows only while the mouse is over
    the window.

    Without a design size it resizes its target directly, as the framework's
    corner resizer does.
*/
class QV_MyResizableCornerComponent : public juce::Component,
                                      private juce::QvParamsManager::NonAutomatableParamListener
{
public:
    /** Resizes target (the window) through manager's "SCALE FACTOR". */
    QV_MyResizableCornerComponent (juce::Component& target, HRNqParamsManager& manager);
    ~QV_MyResizableCornerComponent() override;

    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Width over height kept while resizing; 0 (or less) keeps none. */
    void setFixedAspectRatio (double ratio);

    /** The design size of the window at scale 1 and its smallest and largest sizes;
        the scale limits follow from them. */
    void setSizeAndLimits (const int& baseW, const int& baseH, const int& minW, const int& minH,
                           const int& maxW, const int& maxH);

    //==============================================================================
    juce::Component::SafePointer<juce::Component> component;
    QV_ComponentBoundsConstrainer constrainer;
    int baseWidth = 0, baseHeight = 0;
    float minScale = 0.0f, maxScale = 1.0f;
    HRNqParamsManager* paramsManager;
    juce::Rectangle<int> originalBounds;
    juce::Path trianglePath;
    bool isMouseOverEditor = false;
    bool isResetClick = false;

private:
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QV_MyResizableCornerComponent)
};
