#pragma once

#include "gui/analyser/HrnqChartView.h"
#include "gui/controls/HRNq_LAF.h"
#include "gui/controls/QV_MyResizableCornerComponent.h"
#include "gui/editor/EditorPointerWatcher.h"
#include "gui/editor/EditorScreenWatcher.h"
#include "gui/editor/HintBar.h"
#include "gui/editor/MainView.h"
#include "gui/editor/MenuBar.h"

class HRNqPluginInstance;
class HRNqParamsManager;

/**
    The plug-in window. It owns every panel, builds them in a fixed order and
    derives its size from the registry: "SCALE FACTOR", "SNAPSHOT VISIBLE",
    "ANALYSER ON/OFF", "ANALYSER HEIGHT" and "HINTS VISIBLE".

    The upper part (menu bar, snapshot strip, front panel) is laid out once at
    twice the design size and drawn through a transform of 0.5 × scale; the lower
    part (chart view, hint bar, resize corner) is laid out in window pixels.
    The host cannot resize the window; the registry does.

    A host may hide the window instead of closing it. While it is off screen the
    window draws nothing: every repaint asked for inside it waits at its gate
    (the editor's cached image, in place from the start), and the whole window
    is painted once when it comes back. What the display refresh drives inside
    it asks the editor and rests meanwhile (WindowRefreshAttachment); the menu
    bar hides its settings windows and holds back the device selector.
*/
class HRNqAudioProcessorEditor : public juce::QvPluginEditor,
                                 public juce::QvParamsManager::NonAutomatableParamListener,
                                 public juce::QvParamsManager::AutomatableParamListener
{
public:
    HRNqAudioProcessorEditor (HRNqPluginInstance& processor, HRNqParamsManager& registry);
    ~HRNqAudioProcessorEditor() override;

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    int getControlParameterIndex (juce::Component&) override;

    void nonAutomatableParamValueChanged (int id, juce::var value) override;
    void paramValueChanged (int id, float value) override;

    /** Works out the design height and the layout state from the registry and
        resizes the window to the current scale. */
    void calculatePluginHeightAndResizeIt();

    //==============================================================================
    static constexpr int designWidth = 1332;

    /** Design height of the window for the panels shown (analyser height 0, 1 or 2). */
    static double getDesignHeight (bool snapshotsShown, bool analyserOn, int analyserHeight, bool hintsShown) noexcept;

    /** Number (1 to 16) of a combination of shown panels. */
    static int getLayoutState (bool snapshotsShown, bool analyserOn, int analyserHeight, bool hintsShown) noexcept;

    /** Reset and fine-adjust modifier keys of the knobs in a host of the given plug-in format. */
    static std::pair<int, int> getKnobModifiers (juce::AudioProcessor::WrapperType) noexcept;

    /** The window scale for a "SCALE FACTOR" value: a number limited to 0.5 … 2;
        anything that is not a finite number keeps current. */
    static float limitScale (const juce::var& requested, float current);

    /** The scale the window uses now: "SCALE FACTOR" limited to 0.5 … 2. */
    float getScale() const noexcept { return scale; }

    /** The layout state of the last sizing, 0 before the first. */
    int getLayoutState() const noexcept { return layoutState; }

    /** Shows or hides the snapshot panel, resizes the window and moves the front
        panel below the menu bar or below the open panel. */
    void applySnapshotPanelState (bool open);

    /** Whether the window is on screen, as last seen: the window system is asked a
        few times a second, since a host may hide the window without telling.
        True before the window has been on any screen. */
    bool isWindowOnScreen() const noexcept      { return screenWatcher.isOnScreen(); }

    /** Asks the window system now rather than at the next look. */
    void lookAtScreenNow()                      { screenWatcher.check(); }

    //==============================================================================
    HRNqPluginInstance& instance;
    HRNqParamsManager& paramsManager;
    HRNq_LAF lookAndFeel;

private:
    // Made before the window's parts and gone after them.
    EditorScreenWatcher screenWatcher { *this };

public:
    // The chart view stacks the EQ chart over the analyser.
    juce::QvSnapshotsAnimated snapshotsPanel;
    MainView mainView;
    HrnqChartView chartView;
    MenuBar menuBar;
    HintBar hintBar;
    QV_MyResizableCornerComponent resizeCorner { *this, paramsManager };

    int layoutState = 0;

private:
    /** "ANALYSER HEIGHT" as one of 0, 1 or 2, the same for sizing and layout. */
    int getAnalyserHeightIndex() const;

    float scale = 1.0f;
    EditorPointerWatcher pointerWatcher { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNqAudioProcessorEditor)
};
