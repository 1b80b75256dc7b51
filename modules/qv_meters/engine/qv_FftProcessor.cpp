namespace juce
{

QvFftProcessor::QvFftProcessor() = default;

QvFftProcessor::~QvFftProcessor()
{
    worker.stopThread (-1);
}

void QvFftProcessor::Worker::run()
{
    while (! threadShouldExit())
        wait (100);
}

} // namespace juce
