/*
 * Turns registry values into the window's size, scale and visible panels, and writes pointer and
 * snapshot actions back to the registry. A changed value arrives in
 * nonAutomatableParamValueChanged(), which leads to calculatePluginHeightAndResizeIt(); if the
 * size differs, setBounds() brings on resized(), which places the lower part. The snapshot strip
 * takes a detour: the panel's own state callback does the sizing. All of this reads the shared
 * scale, so a new scale must be stored before anything is sized, and the panels must be set up
 * before the listeners are registered.
 */
#include "gui/editor/HRNqAudioProcessorEditor.h"
#include "core/HRNqPluginInstance.h"
#include "gui/editor/RepaintGate.h"

using namespace ParamData;

namespace
{
    constexpr int menuBarHeight = 50;           // upper part, doubled design units
    constexpr int snapshotPanelHeight = 180;
    constexpr int upperPartWidth = HRNqAudioProcessorEditor::designWidth * 2;
    // In single design units, unlike the values above, and indexed by the analyser height: the
    // second is one and a half times the first, the third twice.
    constexpr double chartDesignHeights[] = { 197.0, 295.5, 394.0 };
}

//==============================================================================
double HRNqAudioProcessorEditor::getDesignHeight (bool snapshotsShown, bool analyserOn, int analyserHeight, bool hintsShown) noexcept
{
    // With snapshots shown, analyser height 1 and no hints this gives 222 + 90 + 295.5 = 607.5.
    // The index is limited before the lookup, so a stray value cannot read past the table.
    return 222.0
         + (snapshotsShown ? 90.0 : 0.0)
         + (hintsShown ? 40.0 : 0.0)
         + (analyserOn ? chartDesignHeights[juce::jlimit (0, 2, analyserHeight)] : 0.0);
}

int HRNqAudioProcessorEditor::getLayoutState (bool snapshotsShown, bool analyserOn, int analyserHeight, bool hintsShown) noexcept
{
    // Without hints, 1 and 2 are the layouts with the analyser off, 3 to 5 those with it on and 6
    // to 8 those with snapshots as well; hints add 8. Everything shown at analyser height 2 gives
    // 8 + 3 + 3 + 2 = 16.
    const auto base = hintsShown ? 8 : 0;

    if (! analyserOn)
        return base + (snapshotsShown ? 2 : 1);

    return base + 3 + (snapshotsShown ? 3 : 0) + juce::jlimit (0, 2, analyserHeight);
}

std::pair<int, int> HRNqAudioProcessorEditor::getKnobModifiers (juce::AudioProcessor::WrapperType type) noexcept
{
    using Keys = juce::ModifierKeys;

    // The first of the pair resets a knob, the second is for fine adjustment; the constructor
    // unpacks them in that order.
    switch (type)
    {
        case juce::AudioProcessor::wrapperType_VST:
        case juce::AudioProcessor::wrapperType_VST3:    return { Keys::commandModifier, Keys::shiftModifier };
        case juce::AudioProcessor::wrapperType_AAX:     return { Keys::altModifier, Keys::commandModifier };
        default:                                        return { Keys::altModifier, Keys::shiftModifier };
    }
}

float HRNqAudioProcessorEditor::limitScale (const juce::var& requested, float current)
{
    // Outside input: a scale that is not a number keeps the current one.
    const auto value = (double) requested;
    // The finite test has to come first: a NaN fails both comparisons inside jlimit and would come
    // out unchanged. A request of 3 becomes 2.
    return std::isfinite (value) ? (float) juce::jlimit (0.5, 2.0, value) : current;
}

//==============================================================================
HRNqAudioProcessorEditor::HRNqAudioProcessorEditor (HRNqPluginInstance& owner, HRNqParamsManager& registry)
    : QvPluginEditor (owner),
      instance (owner),
      paramsManager (registry),
      mainView (registry, lookAndFeel),
      chartView (owner, registry),
      menuBar (*this, owner, registry, lookAndFeel),
      hintBar (registry)
{
    // Entry 0 must be there before the listeners are registered, as the "SCALE FACTOR" handler
    // writes the scale to it.
    editorParams.add (new EditorParamData { 1.0, {} });
    guiScaleParamId = 0;

    // The artwork is rendered at the doubled size once per process and shared by
    // every window; a day keeps it across windows closed and opened again.
    if (! juce::ImageCache::getFromHashCode (MainView::currentBackgroundId).isValid())
        juce::ImageCache::setCacheTimeout (86400000);

    const auto [resetKeys, fineKeys] = getKnobModifiers (instance.wrapperType);

    addChildComponent (snapshotsPanel);
    snapshotsPanel.onStateChanged = [this]
    {
        // Every state other than closed counts as open, so the strip stays visible and keeps its
        // room in the window until it is fully closed.
        applySnapshotPanelState (snapshotsPanel.state != juce::QvSnapshotsAnimated::closed);
    };
    snapshotsPanel.snapshots.onSnapshotClicked = [this] (int index)
    {
        // The gesture calls enclose the change, so that one click is one complete edit.
        paramsManager.beginParamGesture (nullptr, snapshot);
        paramsManager.setParamValue (nullptr, snapshot, (float) index);
        paramsManager.endParamGesture (nullptr, snapshot);
    };
    // With true, events of the nested children arrive too, so mouseEnter() and mouseExit() here
    // also run for moves between controls inside a panel.
    snapshotsPanel.addMouseListener (this, true);

    addChildComponent (chartView);
    chartView.addMouseListener (this, true);

    menuBar.onSnapshotLabelClicked = [this]
    {
        const auto open = ! (bool) paramsManager.getNonAutomatableParamValue (snapshotVisible);
        paramsManager.setNonAutomatableParamValue (this, snapshotVisible, open);
        // A click slides the strip; the listener for the same value moves it without the slide.
        snapshotsPanel.setShouldBeOpened (open, true);
    };
    menuBar.resetModifiers = resetKeys;
    menuBar.fineModifiers = fineKeys;

    addAndMakeVisible (menuBar);
    // Keeps the menu bar above the snapshot strip, which is an ordinary child and would otherwise
    // be free to cover it.
    menuBar.setAlwaysOnTop (true);
    menuBar.addMouseListener (this, true);

    for (auto* knob : mainView.getKnobs())
    {
        knob->resetModifiers = resetKeys;
        knob->fineModifiers = fineKeys;
    }

    addAndMakeVisible (mainView);
    mainView.setAlwaysOnTop (true);
    mainView.addMouseListener (this, true);

    addAndMakeVisible (resizeCorner);
    resizeCorner.setAlwaysOnTop (true);
    resizeCorner.addMouseListener (this, true);

    addChildComponent (hintBar);
    hintBar.setAlwaysOnTop (true);

    // These bounds are in doubled units and do not change with the scale: 2664 units of width come
    // out as 1332 pixels through the transform at scale 1. Only the front panel's top is moved
    // later.
    menuBar.setBounds (0, 0, upperPartWidth, menuBarHeight);
    snapshotsPanel.setBounds (0, menuBarHeight, upperPartWidth, snapshotPanelHeight);
    mainView.setBounds (0, menuBarHeight, upperPartWidth, MainView::designHeight * 2);

    // Registered only now because the notifications act on the panels: they tick a snapshot
    // button, set the transforms and show or hide parts.
    paramsManager.addParamListener (this, snapshot, juce::QvParamsManager::notifyOnRegistration);

    for (auto id : { scaleFactor, analyserOnOff, analyserHeight, snapshotVisible, hintsVisible })
        paramsManager.addNonAutomatableParamListener (this, id, juce::QvParamsManager::notifyOnRegistration);

    calculatePluginHeightAndResizeIt();

    // The gate takes the cached-image slot from the start, so nothing can take
    // it first and leave the window painting while it is off screen.
    setCachedComponentImage (new RepaintGate (*this));

    screenWatcher.onChange = [this] (bool onScreen)
    {
        // The slot can be given another cached image later, so its type is checked at each change;
        // without a gate only the menu bar is told.
        if (auto* gate = dynamic_cast<RepaintGate*> (getCachedComponentImage()))
            gate->setOpen (onScreen);

        menuBar.followEditorOnScreen (onScreen);
    };

    setResizable (false, false);
    setFocusContainerType (juce::Component::FocusContainerType::focusContainer);
    setWantsKeyboardFocus (false);
}

HRNqAudioProcessorEditor::~HRNqAudioProcessorEditor()
{
    // Closing the window under the pointer need not bring a mouseExit(), so the registry's hover
    // flag is cleared here.
    paramsManager.setNonAutomatableParamValue (nullptr, mouseOverEditor, false);
    paramsManager.removeParamListener (this, snapshot);

    // Undoes every registration of the constructor while the panels that the callbacks use still
    // exist.
    for (auto id : { scaleFactor, snapshotVisible, analyserOnOff, analyserHeight, hintsVisible })
        paramsManager.removeNonAutomatableParamListener (this, id);
}

//==============================================================================
int HRNqAudioProcessorEditor::getAnalyserHeightIndex() const
{
    return juce::jlimit (0, 2, (int) paramsManager.getNonAutomatableParamValue (analyserHeight));
}

void HRNqAudioProcessorEditor::calculatePluginHeightAndResizeIt()
{
    const auto snapshotsShown = (bool) paramsManager.getNonAutomatableParamValue (snapshotVisible);
    const auto analyserOn = (bool) paramsManager.getNonAutomatableParamValue (analyserOnOff);
    const auto hintsShown = (bool) paramsManager.getNonAutomatableParamValue (hintsVisible);
    const auto heightIndex = getAnalyserHeightIndex();

    const auto h = getDesignHeight (snapshotsShown, analyserOn, heightIndex, hintsShown);
    const auto state = getLayoutState (snapshotsShown, analyserOn, heightIndex, hintsShown);

    // The corner scales between half and double the design size of this layout.
    if (state != layoutState)
    {
        // The resize limits depend on the layout alone, not on the scale. With only the upper part
        // shown, the design is 1332 by 222: the ratio is 6, the smallest size 666 by 111 and the
        // largest 2664 by 444.
        layoutState = state;
        resizeCorner.setFixedAspectRatio (designWidth / h);
        resizeCorner.setSizeAndLimits (designWidth, (int) h, designWidth / 2, juce::roundToInt (h / 2.0),
                                       designWidth * 2, juce::roundToInt (2.0 * h));
    }

    const auto width = juce::roundToInt ((float) designWidth * scale);
    const auto height = juce::roundToInt ((float) h * scale);

    // Several handlers may ask for sizing in a row; only a real difference moves the bounds. At
    // scale 1.5 the plain layout becomes 1998 by 333.
    if (width != getWidth() || height != getHeight())
        setBounds (getX(), getY(), width, height);
}

void HRNqAudioProcessorEditor::applySnapshotPanelState (bool open)
{
    snapshotsPanel.setVisible (open);
    calculatePluginHeightAndResizeIt();
    // Doubled units again: the front panel starts at 50, or at 230 below the open strip, which is
    // 25 or 115 in design units.
    mainView.setTopLeftPosition (0, menuBarHeight + (open ? snapshotPanelHeight : 0));
}

//==============================================================================
void HRNqAudioProcessorEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto s = (double) scale;

    const auto corner = juce::roundToInt (18.0 * s);
    resizeCorner.setBounds (w - corner, h - corner, corner, corner);

    const auto snapshotsShown = (bool) paramsManager.getNonAutomatableParamValue (snapshotVisible);
    // The chart starts where the upper part ends: halving 624 and 444 gives 312 and 222, the
    // design heights with and without the strip. These offsets must agree with getDesignHeight(),
    // or a gap or an overlap appears.
    chartView.setBounds (0, juce::roundToInt (0.5 * s * (snapshotsShown ? 624.0 : 444.0)), w,
                         juce::roundToInt (s * chartDesignHeights[getAnalyserHeightIndex()]));

    // Placed even while hidden, so that showing the bar needs no further layout. It takes up the
    // 40 units that getDesignHeight() adds for hints.
    const auto hintHeight = juce::roundToInt (40.0 * s);
    hintBar.setBounds (0, h - hintHeight, w, hintHeight);
}

void HRNqAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    if (chartView.isVisible())
    {
        // A faint line one pixel high, in the row just above the chart.
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
        g.fillRect (0, chartView.getY() - 1, getWidth(), 1);
    }
}

//==============================================================================
void HRNqAudioProcessorEditor::nonAutomatableParamValueChanged (int id, juce::var value)
{
    switch (id)
    {
        case scaleFactor:
        {
            // Stored first, since the sizing and the transforms below both read it.
            scale = limitScale (value, scale);
            setEditorParamValue (nullptr, 0, (double) scale);
            calculatePluginHeightAndResizeIt();

            // Half the scale, because these parts are laid out doubled: at 1.5 the factor is 0.75,
            // and 2664 units fill the 1998 pixels of the window.
            for (auto* upper : std::initializer_list<juce::Component*> { &menuBar, &snapshotsPanel, &mainView })
                upper->setTransform (juce::AffineTransform::scale (0.5f * scale));

            break;
        }

        // There is no sizing in this case; the panel's state callback reaches
        // applySnapshotPanelState(), which does it.
        case snapshotVisible:
            // From the host or a preset: at once, without the slide.
            snapshotsPanel.setShouldBeOpened ((bool) value, false);
            break;

        // Sized before the chart is shown, so that it appears with bounds for the new layout. The
        // repaint is for the line above the chart, which paint() draws only while the chart is
        // visible.
        case analyserOnOff:
            calculatePluginHeightAndResizeIt();
            chartView.setVisible ((bool) value);
            repaint();
            break;

        case analyserHeight:
            calculatePluginHeightAndResizeIt();
            break;

        case hintsVisible:
            calculatePluginHeightAndResizeIt();
            hintBar.setVisible ((bool) value);
            break;

        default:
            break;
    }
}

void HRNqAudioProcessorEditor::paramValueChanged (int id, float value)
{
    if (id != snapshot)
        return;

    // The value is cut to a whole number and limited to the existing buttons. The button is set
    // without a notification, so that showing a value is not taken for a click that sets it again.
    auto& button = *snapshotsPanel.snapshots.buttons[(size_t) juce::jlimit (0, numSnapshots - 1, (int) value)];
    button.setToggleState (true, juce::dontSendNotification);
}

//==============================================================================
void HRNqAudioProcessorEditor::mouseEnter (const juce::MouseEvent&)
{
    // Entering one control after another calls this repeatedly; start() does nothing while the
    // watcher runs, and the flag is written only when it changes.
    pointerWatcher.start();

    if (! (bool) paramsManager.getNonAutomatableParamValue (mouseOverEditor))
        paramsManager.setNonAutomatableParamValue (nullptr, mouseOverEditor, true);
}

void HRNqAudioProcessorEditor::mouseExit (const juce::MouseEvent& e)
{
    // Moving between the panels reaches here too; only leaving the window counts,
    // for empty space or for a window that lies over this one (a settings window),
    // which the pointer's position alone cannot tell apart from the editor.
    if (auto* under = e.source.getComponentUnderMouse(); under == this || isParentOf (under))
        return;

    // The watcher's own simulated leave can also end up here after it has stopped itself; stopping
    // twice changes nothing.
    pointerWatcher.stop();

    if ((bool) paramsManager.getNonAutomatableParamValue (mouseOverEditor))
        paramsManager.setNonAutomatableParamValue (nullptr, mouseOverEditor, false);
}

int HRNqAudioProcessorEditor::getControlParameterIndex (juce::Component& component)
{
    // Lets a host find the parameter behind a component, with -1 for none. The strip itself is
    // matched here, its children by the last line.
    if (&component == &snapshotsPanel)
        return snapshot;

    // For controls built from several components, where the one asked about may be a child.
    const auto isWithin = [&component] (juce::Component& area)
    {
        return &component == &area || area.isParentOf (&component);
    };

    if (isWithin (mainView.engageButton))       return engage;
    if (isWithin (mainView.loHzSwitch))         return loHz;
    if (isWithin (mainView.hiBoostKhzSwitch))   return hiBoostKHz;
    if (isWithin (mainView.hiCutKhzSwitch))     return hiCutKHz;

    // Knobs and faders match only as themselves, not through their children.
    for (auto* knob : mainView.getEncoders())
        if (&component == knob)
            return knob->paramId;

    if (&component == &mainView.thdFader)       return thd;
    if (&component == &mainView.makeupFader)    return makeup;

    // Inside this panel its own answer is final, even if it finds no parameter.
    if (isWithin (mainView.digitalFilterPanel))
        return mainView.digitalFilterPanel.getControlParameterIndex (component);

    return snapshotsPanel.isParentOf (&component) ? (int) snapshot : -1;
}
