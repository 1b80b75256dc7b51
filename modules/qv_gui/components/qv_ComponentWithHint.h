namespace juce
{
    /**
        A component of type T that reports the mouse entering (true) and leaving
        (false) through onHover. Its main use is to publish, while the mouse is
        over a control, the id of what the control edits, so a hint can explain it.

        A subclass that overrides mouseEnter or mouseExit calls these versions
        first (or calls onHover itself).
    */
    template <class T>
    class Qv_ComponentWithHint : public T
    {
    public:
        using T::T;

        void mouseEnter (const MouseEvent& e) override
        {
            T::mouseEnter (e);

            if (onHover != nullptr)
                onHover (true);
        }

        void mouseExit (const MouseEvent& e) override
        {
            T::mouseExit (e);

            if (onHover != nullptr)
                onHover (false);
        }

        /** Makes hovering write paramId into the non-automatable value naId of
            manager on entering and -1 on leaving, always as an int and with no
            source listener. Replaces any earlier binding; manager must outlive
            this component. */
        void setHintParamId (QvParamsManager& manager, int naId, int paramId)
        {
            onHover = [&manager, naId, paramId] (bool over)
            {
                manager.setNonAutomatableParamValue (nullptr, naId, var (over ? paramId : -1));
            };
        }

        /** Told true when the mouse has entered and false when it has left; empty
            until a binding is made. */
        std::function<void (bool)> onHover;
    };
} // namespace juce
