/*
 * The constructor takes over the registry and passes its host parameters to the framework one by
 * one. The remaining methods are neutral defaults: they process no audio, save no state and report
 * one fixed program, so a derived processor overrides those it needs.
 */
namespace juce
{

QvPluginInstance::QvPluginInstance (std::unique_ptr<QvParamsManager> registry, const BusesProperties& buses)
    : AudioProcessor (buses),
      ownedParamsManager (std::move (registry))
{
    jassert (ownedParamsManager != nullptr);

    for (int id = 0; id < ownedParamsManager->getNumParams(); ++id)
    {
        // The loop follows id order because the framework numbers parameters in the order they are
        // added. The framework owns each added parameter, while the registry keeps plain pointers
        // to them.
        auto* parameter = ownedParamsManager->getHostParameter (id);
        addParameter (parameter);

        if (auto* dawParameter = dynamic_cast<QvDawParameter*> (parameter))
            dawParameter->setHandedToHost();
    }
}

// The registry member is destroyed before the base class deletes the host parameters, so they
// outlive it.
QvPluginInstance::~QvPluginInstance() = default;

const String QvPluginInstance::getName() const                      { return "QV HRN"; }
void QvPluginInstance::prepareToPlay (double, int)                  {}
void QvPluginInstance::releaseResources()                           {}
void QvPluginInstance::processBlock (AudioBuffer<float>&, MidiBuffer&) {}
double QvPluginInstance::getTailLengthSeconds() const               { return 0.0; }
bool QvPluginInstance::acceptsMidi() const                          { return false; }
bool QvPluginInstance::producesMidi() const                         { return true; }
bool QvPluginInstance::isMidiEffect() const                         { return false; }
// Some hosts cope badly with a count of zero.
int QvPluginInstance::getNumPrograms()                              { return 1; }
int QvPluginInstance::getCurrentProgram()                           { return 0; }
void QvPluginInstance::setCurrentProgram (int)                      {}

// A program without a name fails host validation, so the single program has one.
const String QvPluginInstance::getProgramName (int)                 { return "Default"; }

void QvPluginInstance::changeProgramName (int, const String&)       {}
void QvPluginInstance::getStateInformation (MemoryBlock&)           {}
void QvPluginInstance::getCurrentProgramStateInformation (MemoryBlock&) {}
void QvPluginInstance::setStateInformation (const void*, int)       {}
void QvPluginInstance::setCurrentProgramStateInformation (const void*, int) {}

} // namespace juce
