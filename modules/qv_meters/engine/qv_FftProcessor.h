namespace juce
{

/**
    The spectrum analyser engine. Its worker thread "QV FFT thread" exists from
    construction and runs only while a chart of an open window is attached and
    the analyser is on.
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
