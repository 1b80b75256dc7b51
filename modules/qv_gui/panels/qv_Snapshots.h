namespace juce
{

/**
    The strip of 32 snapshot buttons, numbered 1 to 32 in two rows of sixteen,
    of which one is on at a time. It knows nothing of the registry: a click
    reports the button's index (0 … 31) through onSnapshotClicked.
*/
class QvSnapshots : public Qv_ComponentWithHint<Component>
{
public:
    /**
        One snapshot button: a dark key showing its number on a two-digit,
        sixteen-segment display that lights up while the button is on.
    */
    class SnapshotNumber : public Button
    {
    public:
        /** number: 1 … 32. */
        explicit SnapshotNumber (int number);

        void resized() override;
        void paintButton (Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        /** The seventeen outlines of one digit cell, by segment number (16 is the point). */
        static const std::array<Path, 17>& getSegments();

        /** The lit segments of each digit 0 … 9. */
        static std::vector<int> getLitSegments (int digit);

        const int number;
        Path backgroundPath, digitsPath;
        AffineTransform digitsTransform;

        /** The visible key, in the button's coordinates; set by the strip's layout. */
        Rectangle<float> faceArea;

        FigmaShadow innerShadow { Colours::black, 0, 2, 5, 0 };
        Colour faceColour { 0xff111111 }, accentColour { 0xfff32426 };

    private:
        Image shadowImage;      // the key's inner shadow, made when the face changes size

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapshotNumber)
    };

    static constexpr int radioGroupId = 897132;
    static constexpr int numButtons = 32;

    QvSnapshots();
    ~QvSnapshots() override;

    void mouseEnter (const MouseEvent&) override;
    void mouseExit (const MouseEvent&) override;
    void paint (Graphics&) override;
    void resized() override;

    /** Told the index of a button the user turned on, or clicked while it was on. */
    std::function<void (int)> onSnapshotClicked;

    std::array<std::unique_ptr<SnapshotNumber>, numButtons> buttons;
    Colour backgroundColour { 0xff1d1c1c };
    bool mouseIsOver = false;

private:
    bool isMouseOverStripOrButton() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvSnapshots)
};

} // namespace juce
