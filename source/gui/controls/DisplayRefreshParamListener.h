#pragma once

#include "core/HRNqParamsManager.h"
#include "gui/editor/WindowRefreshAttachment.h"

/**
    A listener of automatable parameters for a control of the window: while many
    values arrive together, a delivery of host values or a batch of the registry
    (a snapshot recall, undo, paste: "ACCESSIBILITY COMMAND" holds a batch code),
    the changes wait, and each parameter that changed reaches paramValueChanged
    (id, value) once, with the registry's value, at the next display refresh of
    the control's window, before the window is painted. A control in no window
    gets them right after the values arrived; one in a window that is off
    screen gets them when the window comes back. Every other change reaches it at
    once, as usual.

    A host automating every parameter, with a snapshot recall after each of its
    deliveries, thus moves each control once per displayed frame.
*/
class DisplayRefreshParamListener : public juce::QvParamsManager::AutomatableParamListener
{
public:
    DisplayRefreshParamListener();
    ~DisplayRefreshParamListener() override;

    /** Lets changes of registry that arrive together wait for the display refresh of
        control's window; before this call every change arrives at once. */
    void deferToDisplayRefresh (juce::Component& control, HRNqParamsManager& registry);

    /** Delivers the changes that wait, now. */
    void deliverWaitingChanges();

    /** True while some change waits for the display refresh. */
    bool hasWaitingChanges() const noexcept     { return waiting != 0; }

    /** True while the registry's values arrive together: a delivery of host values
        or a batch of the registry is running. */
    static bool valuesArriveTogether (const HRNqParamsManager& registry);

    using juce::QvParamsManager::AutomatableParamListener::paramValueChanged;
    void paramValueChanged (AutomatableParamListener* source, int id, float value) override;

private:
    struct Fallback : juce::AsyncUpdater
    {
        explicit Fallback (DisplayRefreshParamListener& l) : listener (l) {}
        ~Fallback() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { listener.deliverWaitingChanges(); }
        DisplayRefreshParamListener& listener;
    };

    juce::Component* refreshedControl = nullptr;
    HRNqParamsManager* changedRegistry = nullptr;
    WindowRefreshAttachment displayRefresh;
    Fallback fallback { *this };
    juce::uint32 waiting = 0;       ///< one bit per parameter id

    JUCE_DECLARE_NON_COPYABLE (DisplayRefreshParamListener)
};
