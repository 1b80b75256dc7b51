namespace juce
{

/**
    The spectrum analyser engine, so far only its worker thread "QV FFT thread",
    which is created with the engine and not started; no processor owns an
    engine yet.
*/
class QvFftProcessor
{
public:
    QvFftProcessor();
    ~QvFftProcessor();

    /** True while the worker thread runs. */
    bool isWorkerRunning() const noexcept { return worker.isThreadRunning(); }

private:
    class Worker : public Thread
    {
    public:
        Worker() : Thread ("QV FFT thread") {}
        void run() override;
    };

    Worker worker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvFftProcessor)
};

} // namespace juce
