/*
 * Keeps values and their listeners in two tables indexed by id, one for host parameters, which
 * also count open gestures, and one for non-automatable values. A write stores the value first and
 * then calls the listeners directly, so a listener that asks the registry back reads the new
 * value. Parameters are added first; finishConstruction then enrols them in the hand-off and
 * switches the thread check on. Writes to an unknown id are ignored, and reads of one give a fixed
 * fallback.
 */
namespace juce
{

QvParamsManager::QvParamsManager (QvPluginInstance& ownerInstance)
    : owner (ownerInstance)
{
}

QvParamsManager::~QvParamsManager()
{
    checkThread();

    // The host parameters outlive the registry (the processor deletes them last).
    for (auto* record : params)
        if (auto* client = dynamic_cast<QvMessageThreadHandOff::Client*> (record->hostParameter))
            handOff->removeClient (*client);
}

void QvParamsManager::finishConstruction()
{
    jassert (! constructionFinished.load());

    // Only parameters already in the table are enrolled, so this has to run after the last
    // addHostParameter.
    for (auto* record : params)
        if (auto* client = dynamic_cast<QvMessageThreadHandOff::Client*> (record->hostParameter))
            handOff->addClient (*client);

    constructionFinished.store (true);
}

bool QvParamsManager::isRegistryThread() noexcept
{
    // No message manager means no message thread whose data could be raced.
    const auto* mm = MessageManager::getInstanceWithoutCreating();
    // A thread that holds the message manager's lock counts as well, not just the message thread
    // itself.
    return mm == nullptr || mm->currentThreadHasLockedMessageManager();
}

void QvParamsManager::checkThread() const noexcept
{
    if (! constructionFinished.load (std::memory_order_relaxed) || isRegistryThread())
        return;

    // The call is counted, and asserted in debug builds, but it still goes ahead.
    callsOffMessageThread.fetch_add (1, std::memory_order_relaxed);
    jassertfalse;   // registry traffic belongs to the message thread
}

void QvParamsManager::setParamValue (AutomatableParamListener* source, int id, float value)
{
    checkThread();

    auto* record = params[id];

    if (record == nullptr)
        return;

    record->value = value;

    // The source is told too and is passed along, so a listener can recognise its own change. The
    // value is read from the record for each call: if the second listener answers 3 by setting 5,
    // the third is told 5 twice and never sees 3.
    callListenersExcept<AutomatableParamListener> (record->listeners, nullptr, [&] (auto& l) { l.paramValueChanged (source, id, record->value); });
}

void QvParamsManager::beginParamGesture (AutomatableParamListener* source, int id)
{
    checkThread();

    auto* record = params[id];

    if (record == nullptr)
        return;

    // Overlapping gestures on one id merge. If two controls hold it, the count runs 1, 2, 1, 0,
    // and listeners hear one start at the first 1 and one end at 0.
    if (++record->gestureCount != 1)
        return;

    callListenersExcept<AutomatableParamListener> (record->listeners, nullptr, [&] (auto& l) { l.paramGestureChanged (source, id, true); });
}

void QvParamsManager::endParamGesture (AutomatableParamListener* source, int id)
{
    checkThread();

    auto* record = params[id];

    // An unmatched end would otherwise drive the count negative and swallow
    // every later gesture on this id for the rest of the session.
    if (record == nullptr || record->gestureCount <= 0)
        return;

    if (--record->gestureCount != 0)
        return;

    callListenersExcept<AutomatableParamListener> (record->listeners, nullptr, [&] (auto& l) { l.paramGestureChanged (source, id, false); });
}

void QvParamsManager::setNonAutomatableParamValue (NonAutomatableParamListener* source, int id, juce::var value)
{
    checkThread();

    auto* record = nonAutomatableParams[id];

    if (record == nullptr)
        return;

    record->value = value;

    // This callback carries no source, so the writer is left out of the pass instead of having to
    // recognise itself.
    callListenersExcept (record->listeners, source, [&] (auto& l) { l.nonAutomatableParamValueChanged (id, value); });
}

void QvParamsManager::addHostParameter (AudioProcessorParameter* parameter)
{
    checkThread();

    if (parameter == nullptr)
        return;

    auto* record = new AutomatableParameter();
    record->hostParameter = parameter;
    record->owner = this;
    // The size before the add is the index the record is about to get, so the order of these calls
    // fixes the ids.
    record->id = params.size();

    // The registry starts from the value the parameter already holds, turned back into physical
    // units: the middle of three choices is held as 0.5 and gives 1.
    if (auto* dawParameter = dynamic_cast<QvDawParameter*> (parameter))
        record->value = (float) dawParameter->getRange().convertFrom0to1 ((double) dawParameter->getValue());

    // The parameter becomes the first listener of its own record, so it is told of a change before
    // listeners registered later.
    if (auto* listener = dynamic_cast<AutomatableParamListener*> (parameter))
        record->listeners.add (listener);

    params.add (record);
}

void QvParamsManager::addNonAutomatableParam (const var& initialValue)
{
    checkThread();

    auto* record = new NonAutomatableParamData();
    record->value = initialValue;
    nonAutomatableParams.add (record);
}

void QvParamsManager::addParamListener (AutomatableParamListener* listener, int id, ListenerInitState initState)
{
    checkThread();

    auto* record = params[id];

    if (record == nullptr || listener == nullptr)
        return;

    record->listeners.addIfNotAlreadyThere (listener);

    // A listener that was already registered is not added twice but still gets this call. The null
    // source says that no listener made the change.
    if (initState == notifyOnRegistration)
        listener->paramValueChanged (nullptr, id, record->value);
}

void QvParamsManager::addNonAutomatableParamListener (NonAutomatableParamListener* listener, int id, ListenerInitState initState)
{
    checkThread();

    auto* record = nonAutomatableParams[id];

    if (record == nullptr || listener == nullptr)
        return;

    record->listeners.addIfNotAlreadyThere (listener);

    if (initState == notifyOnRegistration)
        listener->nonAutomatableParamValueChanged (id, record->value);
}

void QvParamsManager::removeParamListener (AutomatableParamListener* listener, int id)
{
    checkThread();

    if (auto* record = params[id])
        record->listeners.removeAllInstancesOf (listener);
}

void QvParamsManager::removeNonAutomatableParamListener (NonAutomatableParamListener* listener, int id)
{
    checkThread();

    if (auto* record = nonAutomatableParams[id])
        record->listeners.removeAllInstancesOf (listener);
}

float QvParamsManager::getParamValue (int id) const noexcept
{
    checkThread();

    if (auto* record = params[id])
        return record->value;

    return 0.0f;
}

var QvParamsManager::getNonAutomatableParamValue (int id) const
{
    checkThread();

    if (auto* record = nonAutomatableParams[id])
        return record->value;

    return var (-1);
}

AudioProcessorParameter* QvParamsManager::getHostParameter (int id) const noexcept
{
    if (auto* record = params[id])
        return record->hostParameter;

    return nullptr;
}

int QvParamsManager::getGestureCount (int id) const noexcept
{
    checkThread();

    if (auto* record = params[id])
        return record->gestureCount;

    return 0;
}

} // namespace juce
