namespace juce
{
    /**
        The framework slider with a hover hint and a reset modifier: while the
        reset modifier keys are held, every value a framework drag or wheel step
        proposes is replaced by the double-click return value, and a double-click
        itself does nothing. Shift switches a framework drag to its slower
        velocity mode.
    */
    class QvSlider : public Qv_ComponentWithHint<Slider>
    {
    public:
        QvSlider();
        ~QvSlider() override;

        void mouseEnter (const MouseEvent&) override;
        void mouseExit (const MouseEvent&) override;
        void mouseDown (const MouseEvent&) override;
        void mouseDrag (const MouseEvent&) override;
        void mouseUp (const MouseEvent&) override;
        void mouseDoubleClick (const MouseEvent&) override;
        void mouseWheelMove (const MouseEvent&, const MouseWheelDetails&) override;
        void modifierKeysChanged (const ModifierKeys&) override;

        /** The double-click return value while the reset modifier is held, otherwise attemptedValue. */
        double snapValue (double attemptedValue, DragMode) override;

        /** The keys that force the reset value: any of them counts. */
        int resetModifiers = ModifierKeys::commandModifier;

        /** True while the reset modifier counts as held for this slider. */
        bool resetModifierHeld = false;

    protected:
        bool isResetModifierIn (const ModifierKeys& mods) const noexcept;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvSlider)
    };
} // namespace juce
