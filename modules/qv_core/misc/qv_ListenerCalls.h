namespace juce
{

/** Calls callback (listener) for every listener in the list except skip (which
    may be null). The length is read again before each call, so a listener added
    while the others are being told is told in the same pass. */
template <typename ListenerType, typename Callback>
void callListenersExcept (const Array<ListenerType*>& listeners, const ListenerType* skip, Callback&& callback)
{
    for (int i = 0; i < listeners.size(); ++i)
    {
        auto* listener = listeners.getUnchecked (i);

        if (listener != skip)
            callback (*listener);
    }
}

} // namespace juce
