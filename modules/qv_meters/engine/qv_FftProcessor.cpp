namespace juce
{

namespace
{
    // The pause handshake's word: the request and one acknowledgement per party.
    enum : uint32
    {
        pauseRequestedBit = 1,
        audioPausedBit    = 2,
        workerPausedBit   = 4,
        guiPausedBit      = 8,
        everyPauseBit     = 15
    };

    // 65536 samples, the largest size the resolution setting asks for.
    constexpr int maxFftOrder = 16;

    // Audio in seconds during which no frame was asked for, after which the
    // worker takes it that nobody is looking. A shown window asks at every
    // display refresh; this leaves room for a message thread held up a while.
    constexpr double restAfterSeconds = 1.0;

    /** Nearest integer to log2 (value), halves to even, limited to 0 .. maxOrder. */
    int nearestPowerOfTwoOrder (int value, int maxOrder) noexcept
    {
        if (value <= 1)
            return 0;

        return jlimit (0, maxOrder, (int) std::nearbyint (std::log2 ((double) value)));
    }
}

//==============================================================================
/** One buffer set's filter plots and the flags that drive them. */
struct QvFftProcessor::PlotSlot
{
    ~PlotSlot()
    {
        delete active.exchange (nullptr);
        delete pending.exchange (nullptr);
        delete retired.exchange (nullptr);
    }

    std::atomic<QvFilterSpectralPlot*> active { nullptr };     // swapped, prepared and read by the worker
    std::atomic<QvFilterSpectralPlot*> pending { nullptr };    // installed, waiting for the worker
    std::atomic<QvFilterSpectralPlot*> retired { nullptr };    // replaced by the worker, deleted on the message thread
    std::atomic<bool> swapFlag { false };
    std::atomic<bool> recalcFlag { false };
    std::atomic<bool> prepareFlag { false };
};

//==============================================================================
QvFftProcessor::QvFftProcessor()
    : Thread ("QV FFT thread"),
      pauseState (everyPauseBit)
{
}

QvFftProcessor::~QvFftProcessor()
{
    // A frame consumer outliving its engine would detach from freed memory.
    jassert (chartBuilder.load() == nullptr);

    stopTimer();

    const ScopedLock sl (configLock);
    pauseState = everyPauseBit;
    stopWorker();
    plotSlots.clear();
    discardedPlots.clear();
}

//==============================================================================
void QvFftProcessor::setFftSize (int size)
{
    fftSize.value = size;
    fftSize.changed = true;
    requestPause();
}

void QvFftProcessor::setWindowType (int method)
{
    windowType.value = method;
    windowType.changed = true;
    requestPause();
}

void QvFftProcessor::setNumRings (int rings)
{
    numRings.value = rings;
    numRings.changed = true;
    requestPause();
}

void QvFftProcessor::setChartType (int type)
{
    chartType.value = type;
    chartType.changed = true;
    requestPause();
}

void QvFftProcessor::setAnalyserEnabled (bool shouldBeOn)
{
    // Switching must not wait for a screen side: its pump may not exist yet or
    // any more. The audio thread and the worker are still waited for, because
    // they may be using the buffers right now; each answers within a block or a
    // few milliseconds, and one that is not running needs no answer.
    pauseState.fetch_or (guiPausedBit);
    analyserEnabled.value = shouldBeOn;
    analyserEnabled.changed = true;
    requestPause();
}

int QvFftProcessor::fftSizeForResolution (int resolution) noexcept
{
    return (uint32) resolution < 14u ? 1 << (resolution + 3) : 2048;
}

void QvFftProcessor::requestPause()
{
    // Before the first prepare a setting is only recorded; the prepare
    // re-applies every one of them.
    if (! isPrepared)
        return;

    pauseState.fetch_or (pauseRequestedBit);

    // A sleeping worker acknowledges at once.
    dataEvent.signal();

    if (! timerArmed.exchange (true))
        startTimer (100);
}

void QvFftProcessor::acknowledgePause (uint32 partyBit) noexcept
{
    // Only while the request stands: once the reconfiguration has released
    // everybody, a late acknowledgement fails instead of pausing a party for good.
    auto state = pauseState.load();

    while ((state & pauseRequestedBit) != 0 && (state & partyBit) == 0)
        if (pauseState.compare_exchange_weak (state, state | partyBit))
            break;
}

bool QvFftProcessor::everyPartyPaused() const noexcept
{
    const auto state = pauseState.load();

    if ((state & pauseRequestedBit) == 0)
        return false;

    // A party that is not running cannot be using anything. The audio thread
    // announces a visit before it reads the request, so a visit that starts
    // after this check sees the request and leaves; only the message thread
    // starts the worker.
    const auto audioPaused = (state & audioPausedBit) != 0 || ! audioInside.load();
    const auto workerPaused = (state & workerPausedBit) != 0 || ! isThreadRunning();

    return audioPaused && workerPaused && (state & guiPausedBit) != 0;
}

bool QvFftProcessor::isWorkerIdle() const noexcept
{
    return ! isThreadRunning() || (pauseState.load() & workerPausedBit) != 0;
}

bool QvFftProcessor::isPauseRequested() const noexcept
{
    return (pauseState.load() & pauseRequestedBit) != 0;
}

bool QvFftProcessor::anySettingChanged() const noexcept
{
    return fftSize.changed || windowType.changed || numRings.changed
        || chartType.changed || analyserEnabled.changed;
}

void QvFftProcessor::startWorker()
{
    if (! isThreadRunning())
        startThread (Priority::normal);
}

void QvFftProcessor::stopWorker()
{
    if (! isThreadRunning())
        return;

    // The worker sleeps on the engine's own events, not on the thread's: wake
    // it so it notices the exit request at once.
    signalThreadShouldExit();
    dataEvent.signal();
    resumeEvent.signal();
    stopThread (-1);
    dataEvent.reset();
    resumeEvent.reset();
}

//==============================================================================
void QvFftProcessor::timerCallback()
{
    const ScopedLock sl (configLock);

    if (! isPauseRequested())
    {
        stopTimer();
        timerArmed = false;
        return;
    }

    if (! everyPartyPaused())
        return;

    stopTimer();
    timerArmed = false;

    collectRetiredPlots();
    frameA.resize ((size_t) numBufferSets);
    frameB.resize ((size_t) numBufferSets);

    if (fftSize.changed.exchange (false))           rebuildFft();
    if (numRings.changed.exchange (false))          rebuildRings();
    if (windowType.changed.exchange (false))        rebuildWindow();
    if (chartType.changed.exchange (false))         defineChRoutingFunc();
    if (analyserEnabled.changed.exchange (false))   applyOnOff();

    pauseState = 0;
    resumeEvent.signal();

    if (anySettingChanged())
        requestPause();
}

void QvFftProcessor::rebuildFft()
{
    fft = std::make_unique<dsp::FFT> (nearestPowerOfTwoOrder (fftSize.value, maxFftOrder));
    currentFftSize = fft->getSize();

    for (int j = 0; j < numBufferSets; ++j)
    {
        const auto channels = channelsOfSet (j);

        fftInputBuffers[(size_t) j].setSize (channels, currentFftSize);
        fftInputBuffers[(size_t) j].clear();

        for (auto* frame : { &frameA, &frameB })
        {
            (*frame)[(size_t) j].setSize (channels, 2 * currentFftSize);
            (*frame)[(size_t) j].clear();
        }

        if (j < (int) plotSlots.size())
            plotSlots[(size_t) j]->prepareFlag = true;
    }

    if (auto* builder = chartBuilder.load())
    {
        fillFrameWithFloor (frameA, *builder);
        fillFrameWithFloor (frameB, *builder);
    }

    frameClearRequested = false;

    // Rings, queue and window all depend on the size.
    numRings.changed = true;
    windowType.changed = true;
    plotsDirty = true;
}

void QvFftProcessor::rebuildRings()
{
    if (fft == nullptr)
        rebuildFft();

    const auto n = currentFftSize;
    const auto fftOrder = nearestPowerOfTwoOrder (n, maxFftOrder);
    const auto rings = 1 << jmin (fftOrder, nearestPowerOfTwoOrder (numRings.value, maxFftOrder));

    ringBuffers.resize ((size_t) rings);

    for (auto& ring : ringBuffers)
    {
        ring.resize ((size_t) numBufferSets);

        for (int j = 0; j < numBufferSets; ++j)
        {
            ring[(size_t) j].setSize (channelsOfSet (j), n);
            ring[(size_t) j].clear();
        }
    }

    ringWritePositions.assign ((size_t) rings, 0);
    hopSize = n / rings;

    const auto blockSize = bufferSetLayout != nullptr ? bufferSetLayout->blockSize : 0;
    fifo = std::make_unique<AbstractFifo> (jmax (2 * hopSize, 2 * blockSize));

    for (int j = 0; j < numBufferSets; ++j)
    {
        fifoBuffers[(size_t) j].setSize (channelsOfSet (j), fifo->getTotalSize());
        fifoBuffers[(size_t) j].clear();
    }

    resetFftStorage (true);

    if (auto* builder = chartBuilder.load())
    {
        fillFrameWithFloor (frameA, *builder);
        fillFrameWithFloor (frameB, *builder);
        frameClearRequested = false;
        prepareBuilder (*builder);
    }
}

void QvFftProcessor::rebuildWindow()
{
    auto method = windowType.value.load();

    if (! isPositiveAndBelow (method, (int) dsp::WindowingFunction<float>::numWindowingMethods))
    {
        jassertfalse;
        method = appliedWindowType;
    }

    appliedWindowType = method;
    const auto n = currentFftSize;
    window.assign ((size_t) n, 1.0f);

    // The window formulas divide by n - 1; a single point is left rectangular.
    if (n > 1)
        dsp::WindowingFunction<float>::fillWindowingTables (window.data(), (size_t) n,
                                                            (dsp::WindowingFunction<float>::WindowingMethod) method,
                                                            true, 0.0f);

    // Normalised to sum n; with 2 / n a full-scale sine centred on a bin reads 0 dB.
    QvVectorOps::scale (window.data(), 2.0f / (float) n, n);
}

void QvFftProcessor::defineChRoutingFunc()
{
    if (bufferSetLayout == nullptr)
    {
        routingFunction = [] (Frame&, Frame&) {};
        return;
    }

    auto allMono = ! bufferSetLayout->layouts.empty();
    auto allStereo = allMono;
    auto monoOrStereo = allMono;

    for (auto& set : bufferSetLayout->layouts)
    {
        allMono = allMono && set.numChannels == 1;
        allStereo = allStereo && set.numChannels == 2;
        monoOrStereo = monoOrStereo && (set.numChannels == 1 || set.numChannels == 2);
    }

    channelClass = allMono ? 0 : allStereo ? 1 : monoOrStereo ? 2 : 3;

    const auto type = chartType.value.load();

    if (! isPositiveAndBelow (type, 6))
        return;

    // Every channel class processes all channels of each active set and keeps
    // the loudest, so one routing serves them all.
    routingFunction = [this] (Frame& frame, Frame& fftInputs) { routeChartType0 (frame, fftInputs); };
}

void QvFftProcessor::applyOnOff()
{
    if (! analyserEnabled.value)
        stopWorker();
    else if (chartBuilder.load() != nullptr)
        startWorker();
}

void QvFftProcessor::prepareBuilder (QvFftFrameConsumer& builder)
{
    const auto size = currentFftSize > 0 ? currentFftSize
                                         : 1 << nearestPowerOfTwoOrder (fftSize.value, maxFftOrder);

    builder.prepareToDraw (roundToInt (sampleRate), size, numBufferSets);

    if (bufferSetLayout == nullptr)
        return;

    const auto& layouts = bufferSetLayout->layouts;

    for (size_t i = 0; i < jmin (layouts.size(), builder.curveActive.size()); ++i)
        builder.curveActive[i] = layouts[i].active.load();
}

//==============================================================================
void QvFftProcessor::prepareBufferSets (const QvFftBufferSetLayout& layout, double newSampleRate)
{
    const ScopedLock sl (configLock);

    // Nothing may use the storage while it changes shape: no audio runs during
    // a prepare, the worker is stopped here, and the screen side waits for the
    // reconfiguration requested below before it takes another frame.
    stopWorker();
    pauseState.fetch_or (pauseRequestedBit | audioPausedBit);

    sampleRate = newSampleRate;
    preparedBlockSize = jmax (0, layout.blockSize);
    bufferSetLayout = std::make_unique<QvFftBufferSetLayout> (layout);

    const auto count = (int) layout.layouts.size();
    fifoBuffers.resize ((size_t) count);
    fftInputBuffers.resize ((size_t) count);

    for (auto& ring : ringBuffers)
        ring.resize ((size_t) count);

    numBufferSets = count;
    resizePlotSlots (count);

    setFftSize (1 << nearestPowerOfTwoOrder (fftSize.value, maxFftOrder));
    setNumRings (1 << nearestPowerOfTwoOrder (numRings.value, maxFftOrder));
    setWindowType (windowType.value);
    setChartType (chartType.value);

    if (count > 0)
        isPrepared = true;

    setAnalyserEnabled (analyserEnabled.value);
}

void QvFftProcessor::resizePlotSlots (int count)
{
    if ((int) plotSlots.size() == count)
    {
        // Same sets: the worker prepares every plot again for the new rate.
        for (auto& slot : plotSlots)
        {
            slot->prepareFlag = true;
            slot->recalcFlag = true;
        }

        plotsDirty = true;
        return;
    }

    // Plots leave on the message thread: a real one leaves the registry there.
    for (auto& slot : plotSlots)
        for (auto* plot : { &slot->active, &slot->pending, &slot->retired })
            if (auto* p = plot->exchange (nullptr))
                discardedPlots.emplace_back (p);

    plotSlots.clear();
    plotsDirty = false;

    for (int j = 0; j < count; ++j)
    {
        auto dummy = std::make_unique<QvDummyFilterSpectralPlot>();
        dummy->plotIndex = j;
        dummy->prepareToPlot (sampleRate, fftSize.value, channelsOfSet (j));

        plotSlots.push_back (std::make_unique<PlotSlot>());
        plotSlots.back()->active = dummy.release();
    }

    collectRetiredPlots();
}

int QvFftProcessor::channelsOfSet (int setIndex) const noexcept
{
    if (bufferSetLayout == nullptr || ! isPositiveAndBelow (setIndex, (int) bufferSetLayout->layouts.size()))
        return 0;

    return jmax (0, bufferSetLayout->layouts[(size_t) setIndex].numChannels);
}

int QvFftProcessor::getNumBufferSets() const noexcept
{
    const ScopedLock sl (configLock);
    return numBufferSets;
}

bool QvFftProcessor::isBufferSetActive (int setIndex) const noexcept
{
    const ScopedLock sl (configLock);

    return bufferSetLayout != nullptr
        && isPositiveAndBelow (setIndex, (int) bufferSetLayout->layouts.size())
        && bufferSetLayout->layouts[(size_t) setIndex].active.load();
}

void QvFftProcessor::setBufferSetActive (int setIndex, bool shouldBeActive)
{
    const ScopedLock sl (configLock);

    if (bufferSetLayout != nullptr && isPositiveAndBelow (setIndex, (int) bufferSetLayout->layouts.size()))
        bufferSetLayout->layouts[(size_t) setIndex].active = shouldBeActive;
}

int QvFftProcessor::getNumQueuedSamples() const noexcept
{
    return fifo != nullptr ? fifo->getNumReady() : 0;
}

//==============================================================================
void QvFftProcessor::pushBuffersToFifo (const std::vector<AudioBuffer<float>>& bufferSets, int numSamples) noexcept
{
    // Announce the visit before reading the request (see everyPartyPaused).
    audioInside = true;

    if ((pauseState.load() & pauseRequestedBit) != 0)
    {
        acknowledgePause (audioPausedBit);
        audioInside = false;
        return;
    }

    // Only a reconfiguration releases the pause, and it builds layout and queue.
    const auto& layouts = bufferSetLayout->layouts;
    const auto numSets = jmin ((int) layouts.size(), (int) bufferSets.size(), (int) fifoBuffers.size());
    auto n = jmax (0, numSamples);

    for (int j = 0; j < numSets; ++j)
        if (layouts[(size_t) j].active)
            n = jmin (n, bufferSets[(size_t) j].getNumSamples());

    jassert (n == numSamples);

    int start1, size1, start2, size2;
    fifo->prepareToWrite (n, start1, size1, start2, size2);
    const auto enabled = analyserEnabled.value.load();

    for (int j = 0; j < numSets; ++j)
    {
        if (! layouts[(size_t) j].active)
            continue;

        auto& dest = fifoBuffers[(size_t) j];
        const auto& source = bufferSets[(size_t) j];

        // While the analyser is off the queue keeps moving, with silence.
        const auto silent = ! enabled || source.hasBeenCleared();

        for (int c = 0; c < dest.getNumChannels(); ++c)
        {
            auto* d = dest.getWritePointer (c);

            if (silent || c >= source.getNumChannels())
            {
                QvVectorOps::clear (d + start1, size1);
                QvVectorOps::clear (d + start2, size2);
            }
            else
            {
                const auto* s = source.getReadPointer (c);
                QvVectorOps::copy (d + start1, s, size1);
                QvVectorOps::copy (d + start2, s + size1, size2);
            }
        }
    }

    fifo->finishedWrite (size1 + size2);

    if (size1 + size2 < n)
        samplesDropped = true;

    // The worker is woken only when it sleeps waiting for the hop this block
    // completes: one system call a hop at most, none while it works or rests.
    if (fifo->getNumReady() >= hopSize)
    {
        auto expected = (int) waitsForHop;

        if (workerWait.compare_exchange_strong (expected, waitsForNothing))
            dataEvent.signal();
    }

    audioInside = false;
}

//==============================================================================
void QvFftProcessor::run()
{
    while (! threadShouldExit())
    {
        if (isPauseRequested())
        {
            // The end of the reconfiguration, or the exit, signals the resume event.
            acknowledgePause (workerPausedBit);
            resumeEvent.wait (-1);
            ++workerWakeUps;
            continue;
        }

        if (fftClearRequested.exchange (false))
            resetFftStorage (false);

        if (! frameRequested && samplesUnwatched >= (int64) (restAfterSeconds * sampleRate))
        {
            rest();
            continue;
        }

        if (hopSize < 1 || fifo == nullptr || fifo->getNumReady() < hopSize)
        {
            waitForWork();
            continue;
        }

        maintainPlots();
        consumeHop();
    }
}

void QvFftProcessor::waitForWork()
{
    // Announced before the queue is looked at again, so that a block which
    // completes the hop after this look finds the announcement and signals.
    workerWait = waitsForHop;

    if (hopSize < 1 || fifo == nullptr || fifo->getNumReady() < hopSize)
    {
        dataEvent.wait();
        ++workerWakeUps;
    }

    workerWait = waitsForNothing;
}

void QvFftProcessor::rest()
{
    // Nobody is looking (a window hidden by its host): only the next request,
    // a pause or the exit wakes the worker, and the queue fills up meanwhile.
    if (! resting)
    {
        resting = true;
        samplesDropped = false;
    }

    workerWait = waitsForRequest;

    if (! frameRequested)
    {
        dataEvent.wait();
        ++workerWakeUps;
    }

    workerWait = waitsForNothing;

    if (! frameRequested)
        return;

    resting = false;

    // A queue that ran full keeps old samples broken off from what plays now:
    // they are dropped, and the next frame waits until every ring has been
    // filled again, so that it shows the newest samples in one piece.
    if (samplesDropped.exchange (false) && fifo != nullptr)
    {
        fifo->finishedRead (fifo->getNumReady());
        hopsToRefill = (int) ringBuffers.size() - 1;
    }
}

void QvFftProcessor::resetFftStorage (bool queueIsIdle) noexcept
{
    if (fifo == nullptr)
        return;

    if (queueIsIdle)
    {
        fifo->reset();

        for (auto& buffer : fifoBuffers)
            buffer.clear();
    }
    else
    {
        // As the queue's only reader the worker drops what is waiting; the
        // audio thread keeps writing behind it.
        fifo->finishedRead (fifo->getNumReady());
    }

    // Ring k starts k hops in, so exactly one ring completes a frame per hop.
    for (size_t k = 0; k < ringBuffers.size(); ++k)
    {
        for (auto& buffer : ringBuffers[k])
            buffer.clear();

        ringWritePositions[k] = (int) k * hopSize;
    }

    for (auto& buffer : fftInputBuffers)
        buffer.clear();

    hopsToRefill = 0;
}

void QvFftProcessor::fillFrameWithFloor (Frame& frame, const QvFftFrameConsumer& consumer) noexcept
{
    auto& mapping = mappingOf (frame);
    mapping = consumer.getLevelMapping();

    for (auto& set : frame)
        for (int c = 0; c < set.getNumChannels(); ++c)
            QvVectorOps::fill (set.getWritePointer (c), mapping.floorY, set.getNumSamples());
}

QvFftSpectrumRouting::LevelMapping& QvFftProcessor::mappingOf (const Frame& frame) noexcept
{
    return &frame == &frameA ? mappingOfFrameA : mappingOfFrameB;
}

void QvFftProcessor::maintainPlots()
{
    if (! plotsDirty.exchange (false))
        return;

    for (size_t j = 0; j < plotSlots.size(); ++j)
    {
        auto& slot = *plotSlots[j];
        auto swapped = false;

        if (slot.swapFlag.load())
        {
            // The plot replaced last time has not been deleted yet: try again
            // on the next hop, with this slot's flags untouched.
            if (slot.retired.load() != nullptr)
            {
                plotsDirty = true;
                continue;
            }

            slot.swapFlag = false;

            if (auto* incoming = slot.pending.exchange (nullptr))
            {
                slot.retired = slot.active.exchange (incoming);
                retiredPlotsWaiting = true;
                swapped = true;
            }
        }

        auto* plot = slot.active.load();

        if (plot == nullptr)
            continue;

        // A plot that just became active is always prepared and computed before
        // its first use, whatever happened to the flags meanwhile.
        if (slot.prepareFlag.exchange (false) || swapped)
            plot->prepareToPlot (sampleRate, currentFftSize, channelsOfSet ((int) j));

        if (slot.recalcFlag.exchange (false) || swapped)
            plot->recalculatePlotGraph (plot->magnitudes, plot->frequencies);
    }
}

void QvFftProcessor::consumeHop() noexcept
{
    int start1, size1, start2, size2;
    fifo->prepareToRead (hopSize, start1, size1, start2, size2);

    for (int j = 0; j < numBufferSets; ++j)
    {
        const auto& source = fifoBuffers[(size_t) j];

        for (size_t k = 0; k < ringBuffers.size(); ++k)
        {
            auto& ring = ringBuffers[k][(size_t) j];
            const auto position = ringWritePositions[k];
            const auto channels = jmin (source.getNumChannels(), ring.getNumChannels());

            for (int c = 0; c < channels; ++c)
            {
                auto* d = ring.getWritePointer (c) + position;
                const auto* s = source.getReadPointer (c);
                QvVectorOps::copy (d, s + start1, size1);
                QvVectorOps::copy (d + size1, s + start2, size2);
            }
        }
    }

    for (auto& position : ringWritePositions)
        position = (position + hopSize) % currentFftSize;

    const auto asked = frameRequested.load();
    samplesUnwatched = asked ? 0 : samplesUnwatched + hopSize;

    if (hopsToRefill > 0)
        --hopsToRefill;
    else if (asked)
        computeFrame();

    fifo->finishedRead (size1 + size2);
}

void QvFftProcessor::computeFrame() noexcept
{
    auto* builder = chartBuilder.load();

    if (builder == nullptr || ! routingFunction)
        return;

    auto& target = writeToFrameA ? frameA : frameB;

    if (frameClearRequested.exchange (false))
        fillFrameWithFloor (target, *builder);

    // The mapping is read once, so every row of the frame uses the same one.
    mappingOf (target) = builder->getLevelMapping();

    // The ring that has just reached position 0 holds the newest FFT-size
    // samples in time order.
    const auto ring = std::find (ringWritePositions.begin(), ringWritePositions.end(), 0);
    const auto ringIndex = (size_t) std::distance (ringWritePositions.begin(), ring);

    for (int i = 0; i < numBufferSets; ++i)
    {
        auto& input = fftInputBuffers[(size_t) i];
        const auto channels = ring == ringWritePositions.end()
                                ? 0
                                : jmin (fifoBuffers[(size_t) i].getNumChannels(),
                                        ringBuffers[ringIndex][(size_t) i].getNumChannels());

        for (int c = 0; c < input.getNumChannels(); ++c)
        {
            if (c < channels)
                QvVectorOps::copy (input.getWritePointer (c), ringBuffers[ringIndex][(size_t) i].getReadPointer (c),
                                   input.getNumSamples());
            else
                QvVectorOps::clear (input.getWritePointer (c), input.getNumSamples());
        }
    }

    routingFunction (target, fftInputBuffers);

    publishedFrame.store (&target, std::memory_order_release);
    writeToFrameA = ! writeToFrameA;
    frameRequested = false;
}

void QvFftProcessor::routeChartType0 (Frame& frame, Frame& fftInputs) noexcept
{
    auto* builder = chartBuilder.load();

    if (builder == nullptr || fft == nullptr || bufferSetLayout == nullptr || (int) window.size() != currentFftSize)
        return;

    const auto& mapping = mappingOf (frame);
    const auto& layouts = bufferSetLayout->layouts;
    const auto numSets = jmin ((int) layouts.size(), (int) frame.size(), (int) fftInputs.size());

    // An inactive set's frame keeps what it held, the floor after a clear.
    for (int i = 0; i < numSets; ++i)
    {
        if (! layouts[(size_t) i].active)
            continue;

        const auto* plot = i < (int) plotSlots.size() ? plotSlots[(size_t) i]->active.load() : nullptr;

        QvFftSpectrumRouting::setRows (frame[(size_t) i], fftInputs[(size_t) i], layouts[(size_t) i].numChannels,
                                       *fft, window.data(), plot, mapping);
    }
}

//==============================================================================
void QvFftProcessor::attachFftPathBuilder (QvFftFrameConsumer* builder)
{
    const ScopedLock sl (configLock);

    if (builder == chartBuilder.load())
        return;

    // The worker reads the consumer's mapping, so it must not run across a change.
    stopWorker();
    chartBuilder = builder;

    if (builder == nullptr)
    {
        // No screen side is left to acknowledge a later pause.
        pauseState.fetch_or (guiPausedBit);
        return;
    }

    prepareBuilder (*builder);
    clearGuiStorage();

    if (analyserEnabled.value)
        startWorker();
}

void QvFftProcessor::detachFftPathBuilder (QvFftFrameConsumer& builder)
{
    const ScopedLock sl (configLock);

    if (chartBuilder.load() == &builder)
        attachFftPathBuilder (nullptr);
}

void QvFftProcessor::clearGuiStorage()
{
    const ScopedLock sl (configLock);
    auto* builder = chartBuilder.load();

    if (builder == nullptr)
        return;

    fillFrameWithFloor (*guiFrame, *builder);

    // The worker leaves the other frame alone while it is idle and while a
    // published frame waits to be taken; otherwise it may be filling it now.
    auto& other = guiFrame == &frameA ? frameB : frameA;

    if (isWorkerIdle() || ! frameRequested)
        fillFrameWithFloor (other, *builder);
    else
        frameClearRequested = true;
}

void QvFftProcessor::remapGuiFrame() noexcept
{
    auto* builder = chartBuilder.load();

    if (builder == nullptr)
        return;

    auto& held = mappingOf (*guiFrame);
    const auto current = builder->getLevelMapping();

    if (held == current)
        return;

    // Channel 0's first FFT size / 2 values are the rows the consumer draws.
    for (auto& set : *guiFrame)
        if (set.getNumChannels() > 0)
            QvFftSpectrumRouting::remapRows (set.getWritePointer (0), jmin (currentFftSize / 2, set.getNumSamples()),
                                             held, current);

    held = current;
}

void QvFftProcessor::clearFftStorage()
{
    if (fifo == nullptr)
        return;

    // The worker may be asleep with no audio coming: it is woken to drop the
    // stale samples now.
    fftClearRequested = true;
    dataEvent.signal();
}

bool QvFftProcessor::acknowledgeGuiPause() noexcept
{
    if (retiredPlotsWaiting)
    {
        const ScopedTryLock sl (configLock);

        if (sl.isLocked())
            collectRetiredPlots();
    }

    if (! isPauseRequested())
        return false;

    acknowledgePause (guiPausedBit);
    return true;
}

bool QvFftProcessor::takePublishedFrame() noexcept
{
    if (frameRequested)
        return false;

    guiFrame = publishedFrame.load (std::memory_order_acquire);
    guiStallCount = 0;
    guiFramesFlowing = true;
    frameRequested = true;

    // A worker resting because nobody was looking starts again.
    auto expected = (int) waitsForRequest;

    if (workerWait.compare_exchange_strong (expected, waitsForNothing))
        dataEvent.signal();

    return true;
}

//==============================================================================
void QvFftProcessor::installFilterPlot (int setIndex, std::unique_ptr<QvFilterSpectralPlot> plot)
{
    const ScopedLock sl (configLock);
    collectRetiredPlots();

    if (! isPositiveAndBelow (setIndex, (int) plotSlots.size()))
        return;

    auto& slot = *plotSlots[(size_t) setIndex];

    // The exchange makes exactly one owner of every plot: a pending plot is
    // either taken by the worker or replaced (and deleted) here, never both.
    std::unique_ptr<QvFilterSpectralPlot> replaced (slot.pending.exchange (plot.release()));

    if (bufferSetLayout != nullptr)
    {
        slot.swapFlag = true;
        slot.recalcFlag = true;
        slot.prepareFlag = true;
        plotsDirty = true;
    }
}

void QvFftProcessor::requestPlotRecalculation (int setIndex)
{
    auto raise = [this, setIndex]
    {
        if (isPositiveAndBelow (setIndex, (int) plotSlots.size()))
        {
            plotSlots[(size_t) setIndex]->recalcFlag = true;
            plotsDirty = true;
        }
    };

    // The worker calls this from its own plot maintenance, where the slots
    // cannot change; anyone else may meet a prepare that resizes them.
    if (getCurrentThread() == this)
    {
        raise();
        return;
    }

    const ScopedLock sl (configLock);
    raise();
}

int QvFftProcessor::getNumPlotSlots() const noexcept
{
    const ScopedLock sl (configLock);
    return (int) plotSlots.size();
}

bool QvFftProcessor::hasRealFilterPlot (int setIndex) const
{
    const ScopedLock sl (configLock);

    if (! isPositiveAndBelow (setIndex, (int) plotSlots.size()))
        return false;

    const auto& slot = *plotSlots[(size_t) setIndex];
    const auto* plot = slot.pending.load();

    if (plot == nullptr)
        plot = slot.active.load();

    return plot != nullptr && ! plot->isDummy;
}

void QvFftProcessor::collectRetiredPlots()
{
    // A real plot leaves the registry's listener lists in its destructor, which
    // belongs on the message thread.
    if (! MessageManager::existsAndIsCurrentThread())
        return;

    retiredPlotsWaiting = false;

    for (auto& slot : plotSlots)
        delete slot->retired.exchange (nullptr);

    discardedPlots.clear();
}

} // namespace juce
