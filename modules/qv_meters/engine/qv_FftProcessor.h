namespace juce
{

/**
    The spectrum analyser engine.

    The audio thread queues every block of the active buffer sets
    (pushBuffersToFifo), without a lock. The worker thread "QV FFT thread"
    drains the queue one hop at a time into overlapping frame buffers (rings)
    and, only when the screen side has asked for one, turns the newest complete
    frame of every set into a curve of screen rows and publishes it through a
    two-frame exchange. The screen side (the analyser view's refresh pump) takes
    published frames and draws them through the attached frame consumer.

    The worker sleeps until there is work: the audio thread wakes it when a
    block completes the hop it waits for (one lock-free signal at most per
    hop). Once the screen side has asked for no frame during a second of
    audio, nobody is looking: the worker rests until the next request, and the
    queue fills up and drops what follows. A request after such a rest drops
    what the queue kept and takes the next frame once the rings hold new
    samples only.

    Settings (FFT size, window, ring count, chart type, on/off) are never
    applied while a buffer is in use: a setter records the value and raises a
    pause request; a 100 ms timer on the message thread rebuilds what changed
    once the audio thread, the worker and the screen side have all stopped
    touching the engine, then releases them.

    Ownership of storage between threads:
    - audio thread: the queue's write side and its storage;
    - worker: the queue's read side, the rings, the FFT inputs, the frame it
      fills next and the active filter plots;
    - message thread: the frame the screen side holds, the settings, the plot
      slots' pending plots and the deletion of replaced plots;
    - during a pause, the reconfiguration owns everything.
    Clearing is done by the side that owns the storage: the clear calls of the
    message thread hand the worker's part over as a request.

    The worker runs only while a frame consumer is attached and the analyser is
    on. Every operation not marked otherwise belongs to the message thread (or,
    for prepareBufferSets, the thread the host prepares on while no audio runs).
*/
class QvFftProcessor : private Thread,
                       private Timer
{
public:
    /** One spectrum frame: per buffer set, the set's channels by 2 x FFT size
        samples. After routing, channel 0's first FFT size / 2 values are the
        screen rows of the FFT bins, all channels combined; the rest is the
        transform's workspace. */
    using Frame = std::vector<AudioBuffer<float>>;

    /** Turns the FFT inputs (per set, channels by FFT size samples) into a frame. */
    using RoutingFunction = std::function<void (Frame& frame, Frame& fftInputs)>;

    QvFftProcessor();

    /** Stops the timer and the worker (waking it and waiting for it) and
        deletes every filter plot. */
    ~QvFftProcessor() override;

    //==============================================================================
    /** Records a new FFT size in samples; applied, rounded to a power of two,
        by the next reconfiguration. */
    void setFftSize (int size);

    /** Records a window: 0 rectangular, 1 triangular, 2 Hann, 3 Hamming,
        4 Blackman, 5 Blackman-Harris, 6 flat top, 7 Kaiser (beta 0). */
    void setWindowType (int method);

    /** Records the number of overlapping rings; hop = FFT size / rings. */
    void setNumRings (int rings);

    /** Records a chart type 0..5 (QvFftChartType); every type routes as type 0. */
    void setChartType (int type);

    /** Records on or off and requests a reconfiguration that starts or stops
        the worker. Never waits for a screen side that may not exist. */
    void setAnalyserEnabled (bool shouldBeOn);

    /** The FFT size of the analyser's resolution setting u: 2^(u + 3) for
        0 <= u < 14, otherwise 2048. */
    static int fftSizeForResolution (int resolution) noexcept;

    //==============================================================================
    /** Installs a copy of the layout and the host rate (Hz), resizes the per-set
        storage and plot slots, and re-applies every setting, so the complete
        reconfiguration runs within about 100 ms. Called from prepareToPlay, with
        no audio callback running; stops the worker first. */
    void prepareBufferSets (const QvFftBufferSetLayout& layout, double sampleRate);

    /** Audio thread: queues numSamples samples of every active set (zeros while
        the analyser is off). Drops what does not fit and everything while a
        pause is requested; never allocates, locks or waits. */
    void pushBuffersToFifo (const std::vector<AudioBuffer<float>>& bufferSets, int numSamples) noexcept;

    //==============================================================================
    /** Attaches a frame consumer (null detaches). A new consumer is prepared with
        the engine's rate, FFT size and set count, gets the sets' active flags,
        has its frames cleared to its floor and starts the worker when the
        analyser is on. Changing or removing the consumer stops the worker
        first, so it never reads a consumer that is going away. */
    void attachFftPathBuilder (QvFftFrameConsumer* builder);

    /** Detaches the consumer only if it is the attached one. */
    void detachFftPathBuilder (QvFftFrameConsumer& builder);

    /** Fills both frames with the consumer's floor row, so the drawn spectrum
        falls to the bottom of the chart; nothing without a consumer. The frame
        the worker may be filling is cleared by the worker before it fills it. */
    void clearGuiStorage();

    /** Drops the queued samples and clears the rings and FFT inputs, the rings
        restarting staggered by one hop. Carried out by the worker, which is
        woken for it (or by the next reconfiguration). */
    void clearFftStorage();

    /** Refresh pump: acknowledges a pending pause; true while paused, when the
        pump must neither take a frame nor draw. */
    bool acknowledgeGuiPause() noexcept;

    /** Refresh pump: when a frame was published since the last take, makes it
        the frame to draw, resets the stall count, marks frames as flowing, asks
        for the next frame and returns true; otherwise returns false. */
    bool takePublishedFrame() noexcept;

    /** The frame the screen side holds (message thread). */
    Frame& getGuiFrame() noexcept               { return *guiFrame; }

    /** Refresh pump: when the consumer's level mapping has changed since the
        rows of the frame it holds were computed (a new level range, tilt or
        height), moves them to the rows of the same levels under the current
        mapping, so a frame computed just before a change draws at its true
        levels. */
    void remapGuiFrame() noexcept;

    /** Kept for the refresh pump's stall rule: refreshes in a row without a new
        frame, and whether frames arrived since the last clear. */
    int guiStallCount = 0;
    bool guiFramesFlowing = false;

    //==============================================================================
    /** Buffer sets of the installed layout (0 before the first prepare). */
    int getNumBufferSets() const noexcept;

    /** Whether set index is queued and turned into a spectrum; false outside the layout. */
    bool isBufferSetActive (int setIndex) const noexcept;

    /** Switches one set on or off; ignored outside the layout. */
    void setBufferSetActive (int setIndex, bool shouldBeActive);

    //==============================================================================
    /** Hands a plot to slot setIndex (ownership passes; a slot the engine does
        not have deletes it). It waits as the slot's pending plot, replacing
        (and deleting) a plot still pending there, until the worker swaps it in,
        prepares and recalculates it; the plot it replaces is deleted on the
        message thread. A real plot's fftProcessor and plotIndex are set by the
        caller. */
    void installFilterPlot (int setIndex, std::unique_ptr<QvFilterSpectralPlot> plot);

    /** Asks the worker to recalculate the active plot of setIndex (any thread but audio). */
    void requestPlotRecalculation (int setIndex);

    /** Plot slots: one per buffer set once prepared. */
    int getNumPlotSlots() const noexcept;

    /** True when the pending plot of setIndex (or, with none pending, its active
        plot) is a real, non-dummy plot. */
    bool hasRealFilterPlot (int setIndex) const;

    //==============================================================================
    /** The applied FFT size in samples (0 before the first reconfiguration). */
    int getFftSize() const noexcept             { return currentFftSize; }

    /** The applied hop in samples (0 before the first reconfiguration). */
    int getHopSize() const noexcept             { return hopSize; }

    /** The applied sample rate in Hz. */
    double getSampleRate() const noexcept       { return sampleRate; }

    /** The largest host block in samples given to the last prepare (0 before). */
    int getBlockSize() const noexcept           { return preparedBlockSize.load(); }

    /** Samples waiting in the queue for the worker. */
    int getNumQueuedSamples() const noexcept;

    /** The on/off setting as last recorded. */
    bool isAnalyserEnabled() const noexcept     { return analyserEnabled.value.load(); }

    /** True while a reconfiguration is requested and not yet carried out. */
    bool isPauseRequested() const noexcept;

    /** True while the worker thread runs. */
    bool isWorkerRunning() const noexcept       { return isThreadRunning(); }

    /** How many times the worker has woken from a wait for audio, a request or
        the end of a pause, since the engine was made (any thread). */
    int64 getNumWorkerWakeUps() const noexcept  { return workerWakeUps.load(); }

    /** The attached frame consumer, or null. */
    QvFftFrameConsumer* getFftPathBuilder() const noexcept { return chartBuilder.load(); }

private:
    //==============================================================================
    template <typename Type>
    struct Setting
    {
        explicit Setting (Type initial) noexcept : value (initial) {}

        std::atomic<bool> changed { false };
        std::atomic<Type> value;
    };

    struct PlotSlot;

    void run() override;
    void timerCallback() override;

    void requestPause();
    void acknowledgePause (uint32 partyBit) noexcept;
    bool everyPartyPaused() const noexcept;
    bool isWorkerIdle() const noexcept;
    bool anySettingChanged() const noexcept;
    void startWorker();
    void stopWorker();

    void rebuildFft();
    void rebuildRings();
    void rebuildWindow();
    void defineChRoutingFunc();
    void applyOnOff();
    void prepareBuilder (QvFftFrameConsumer&);

    void waitForWork();
    void rest();
    void resetFftStorage (bool queueIsIdle) noexcept;
    void fillFrameWithFloor (Frame&, const QvFftFrameConsumer&) noexcept;
    QvFftSpectrumRouting::LevelMapping& mappingOf (const Frame&) noexcept;
    void consumeHop() noexcept;
    void computeFrame() noexcept;
    void maintainPlots();
    void routeChartType0 (Frame& frame, Frame& fftInputs) noexcept;
    int channelsOfSet (int setIndex) const noexcept;

    void resizePlotSlots (int count);
    void collectRetiredPlots();

    //==============================================================================
    int numBufferSets = 0;
    std::unique_ptr<QvFftBufferSetLayout> bufferSetLayout;
    std::unique_ptr<AbstractFifo> fifo;
    std::unique_ptr<dsp::FFT> fft;
    std::vector<float> window;              // normalised to sum N, times 2 / N

    Setting<int> fftSize { 2048 };
    Setting<int> windowType { 5 };
    Setting<int> numRings { 2 };
    Setting<int> chartType { 0 };
    Setting<bool> analyserEnabled { false };

    RoutingFunction routingFunction;
    int channelClass = 0;                   // 0 all mono, 1 all stereo, 2 mono and stereo, 3 other

    std::vector<AudioBuffer<float>> fifoBuffers;
    std::vector<std::vector<AudioBuffer<float>>> ringBuffers;   // [ring][set]
    Frame fftInputBuffers;

    std::atomic<bool> frameRequested { true };
    bool writeToFrameA = true;              // worker only
    Frame frameA, frameB;
    std::atomic<Frame*> publishedFrame { &frameA };
    Frame* guiFrame = &frameB;              // message thread only
    QvFftSpectrumRouting::LevelMapping mappingOfFrameA, mappingOfFrameB;    // what each frame's rows were computed with
    std::vector<int> ringWritePositions;

    int hopSize = 0;
    int currentFftSize = 0;
    int appliedWindowType = 5;
    std::atomic<QvFftFrameConsumer*> chartBuilder { nullptr };
    std::atomic<bool> isPrepared { false };

    // Pause handshake: a request bit and one acknowledgement bit per party in one
    // word, so releasing the pause clears all of them at once and a late
    // acknowledgement can never outlive the request it answered.
    std::atomic<uint32> pauseState;
    std::atomic<bool> audioInside { false };
    std::atomic<bool> timerArmed { false };

    // The worker's sleeps: for work (audio, a request, a pause or the exit), and paused.
    QvWakeEvent dataEvent;
    WaitableEvent resumeEvent;

    // What the sleeping worker waits for, so that the audio thread and the
    // screen side signal only a wait their news ends.
    enum WorkerWait : int { waitsForNothing, waitsForHop, waitsForRequest };
    std::atomic<int> workerWait { waitsForNothing };
    std::atomic<bool> samplesDropped { false };     // the audio thread found the queue full
    std::atomic<int64> workerWakeUps { 0 };

    int64 samplesUnwatched = 0;             // worker only: consumed since a frame was last asked for
    bool resting = false;                   // worker only
    int hopsToRefill = 0;                   // worker only: hops before the rings hold new samples only
    double sampleRate = 44100.0;
    std::atomic<int> preparedBlockSize { 0 };

    std::atomic<bool> plotsDirty { false };
    std::vector<std::unique_ptr<PlotSlot>> plotSlots;
    std::vector<std::unique_ptr<QvFilterSpectralPlot>> discardedPlots;
    std::atomic<bool> retiredPlotsWaiting { false };

    std::atomic<bool> fftClearRequested { false };
    std::atomic<bool> frameClearRequested { false };

    // Serialises the message thread's structural operations with a prepare made
    // on another thread. Never taken by the audio thread or the worker.
    CriticalSection configLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvFftProcessor)
};

} // namespace juce
