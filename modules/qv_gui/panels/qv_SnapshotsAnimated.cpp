/*
 * Moves the strip between its place in the panel and the area just above it, as a state machine
 * driven by one timer and the desktop's shared animator. setShouldBeOpened() picks the first step;
 * delayFinished() and animatorChanged() take the next ones when a pause or slide ends. Both read
 * state to know the direction, so it must be set before a pause or slide starts. Reversing cancels
 * the slide and leaves it to the animator's message to start the new one.
 */
namespace juce
{

QvSnapshotsAnimated::QvSnapshotsAnimated()
{
    addAndMakeVisible (snapshots);
    Desktop::getInstance().getAnimator().addChangeListener (this);
}

QvSnapshotsAnimated::~QvSnapshotsAnimated()
{
    stopTimer();
    auto& animator = Desktop::getInstance().getAnimator();
    animator.removeChangeListener (this);
    animator.cancelAnimation (&snapshots, false);
}

void QvSnapshotsAnimated::notifyStateChanged()
{
    if (onStateChanged != nullptr)
        onStateChanged();
}

void QvSnapshotsAnimated::slideStrip (Rectangle<int> target, int ms, double startSpeed, double endSpeed)
{
    // The strip itself moves rather than a proxy image, so its bounds show how far it has come.
    Desktop::getInstance().getAnimator().animateComponent (&snapshots, target, 1.0f, ms, false, startSpeed, endSpeed);
}

bool QvSnapshotsAnimated::isSliding() const
{
    return Desktop::getInstance().getAnimator().isAnimating (const_cast<QvSnapshots*> (&snapshots));
}

void QvSnapshotsAnimated::cancelSlide()
{
    // false keeps the strip at its present position instead of jumping to the target; a reversal
    // starts from there.
    Desktop::getInstance().getAnimator().cancelAnimation (&snapshots, false);
}

//==============================================================================
void QvSnapshotsAnimated::setShouldBeOpened (bool shouldBeOpen, bool animate)
{
    const auto w = snapshots.getWidth();
    const auto h = snapshots.getHeight();

    if (! animate)
    {
        snapshots.setBounds (0, shouldBeOpen ? 0 : -h, w, h);
        snapshots.setVisible (shouldBeOpen);
        state = shouldBeOpen ? open : closed;
        notifyStateChanged();
        return;
    }

    if (isDelayRunning())
    {
        // The strip has already slid out, but closed has not been announced, so reopening sends no
        // notice to make room; a repeated close just skips the rest of the pause.
        if (state == closing)
        {
            stopDelay();

            if (shouldBeOpen)
            {
                state = opening;
                snapshots.setVisible (true);
                startDelay (openDelayMs);
            }
            else
            {
                finishClosing();
            }
        }
        else if (state == opening && ! shouldBeOpen)
        {
            stopDelay();
            finishClosing();
        }

        // A second open request during the pause before the slide leaves the pause
        // running, so the strip still slides in.
        return;
    }

    if (! isSliding())
    {
        if (shouldBeOpen)
        {
            state = opening;
            snapshots.setVisible (true);
            notifyStateChanged();
            startDelay (openDelayMs);
        }
        else
        {
            state = closing;
            slideStrip ({ 0, -h, w, h }, slideDurationMs, 2.0, 1.0);
        }

        return;
    }

    if ((shouldBeOpen && state == opening) || (! shouldBeOpen && state == closing))
        return;

    // state still names the old direction here; animatorChanged() reads it to choose the new one.
    reversePending = true;
    cancelSlide();
}

void QvSnapshotsAnimated::finishClosing()
{
    snapshots.setVisible (false);
    state = closed;
    notifyStateChanged();
    // Placed after the callback, which may have resized the panel.
    snapshots.setBounds (0, -getHeight(), getWidth(), getHeight());
}

void QvSnapshotsAnimated::delayFinished()
{
    // The timer would repeat until stopped.
    stopDelay();

    if (state == closing)
        finishClosing();
    else if (state == opening)
        slideStrip ({ 0, 0, snapshots.getWidth(), snapshots.getHeight() }, slideDurationMs, 10.0, 0.0);
}

void QvSnapshotsAnimated::changeListenerCallback (ChangeBroadcaster* source)
{
    if (reversePending || source == &Desktop::getInstance().getAnimator())
        animatorChanged();
}

void QvSnapshotsAnimated::animatorChanged()
{
    const auto w = snapshots.getWidth();
    const auto h = snapshots.getHeight();

    if (reversePending)
    {
        reversePending = false;

        // 0 in place, 1 fully out: at y = -30 in a panel 100 high it is 0.3.
        const auto travelled = getHeight() > 0 ? (float) -snapshots.getY() / (float) getHeight() : 0.0f;

        if (state == closing)
        {
            state = opening;
            slideStrip ({ 0, 0, w, h }, roundToInt ((1.0f - travelled) * (float) slideDurationMs), 2.0, 0.0);
        }
        else if (state == opening)
        {
            state = closing;
            slideStrip ({ 0, -h, w, h }, roundToInt (travelled * (float) slideDurationMs), 2.0, 0.0);
        }

        return;
    }

    // The message came from the start of the slide or from another component's animation, so the
    // end is still to come.
    if (isSliding())
        return;

    if (state == opening)
    {
        // The panel may have been resized during the slide, and resized() leaves a moving strip
        // alone, so its final bounds are taken afresh.
        snapshots.setBounds (getLocalBounds());
        state = open;
    }
    else if (state == closing)
    {
        startDelay (openDelayMs / 2);
    }
}

//==============================================================================
void QvSnapshotsAnimated::paint (Graphics& g)
{
    g.fillAll (snapshots.backgroundColour);
}

void QvSnapshotsAnimated::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (state == closed)
        snapshots.setBounds (0, -h, w, h);
    else if (state == open)
        snapshots.setBounds (0, 0, w, h);
}

} // namespace juce
