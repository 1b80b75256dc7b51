namespace juce
{

/**
    The panel that holds the snapshot strip and slides it down into view or up
    out of view. Opening tells onStateChanged first (so the window can make room),
    waits 200 ms and slides the strip in; closing slides it out, waits 100 ms and
    then tells onStateChanged (so the window shrinks only once the strip is gone).
    A request against a running slide reverses it from where it is.

    The pauses and slides go through a few virtual calls (startDelay, slideStrip
    and their companions) on a timer and the desktop's component animator, so a
    test can run them on a clock of its own.
*/
class QvSnapshotsAnimated : public Component,
                            public ChangeListener,
                            private Timer
{
public:
    enum State { open = 0, closed = 1, opening = 2, closing = 3 };

    QvSnapshotsAnimated();
    ~QvSnapshotsAnimated() override;

    /** Opens or closes the panel, sliding when animate is true. */
    void setShouldBeOpened (bool shouldBeOpen, bool animate);

    void paint (Graphics&) override;
    void resized() override;
    void changeListenerCallback (ChangeBroadcaster*) override;

    /** Told when the panel begins to open or has finished closing; read state. */
    std::function<void()> onStateChanged;

    QvSnapshots snapshots;
    int state = open;
    bool reversePending = false;
    int slideDurationMs = 350;
    int openDelayMs = 200;

protected:
    /** Starts (or restarts) the pause of ms milliseconds, after which delayFinished() runs. */
    virtual void startDelay (int ms)          { startTimer (ms); }
    virtual void stopDelay()                  { stopTimer(); }
    virtual bool isDelayRunning() const       { return isTimerRunning(); }

    /** Slides the strip to target over ms milliseconds; animatorChanged() runs as it starts and stops. */
    virtual void slideStrip (Rectangle<int> target, int ms, double startSpeed, double endSpeed);
    virtual bool isSliding() const;
    /** Stops a slide where the strip is. */
    virtual void cancelSlide();

    /** The end of a pause. */
    void delayFinished();

    /** The animator started, stopped or cancelled a slide (or someone else's animation). */
    void animatorChanged();

private:
    void timerCallback() override             { delayFinished(); }
    void finishClosing();
    void notifyStateChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvSnapshotsAnimated)
};

} // namespace juce
