namespace juce
{

/** A host parameter that selects one of a list of texts; physical value = index.

    A host value between two choices selects the nearest one (halves go up), both
    in the text the host shows and in the value the registry receives, so what
    the host shows is what the plug-in does.
*/
class QvDawParameterChoice : public QvDawParameter
{
public:
    QvDawParameterChoice (QvParamsManager& owner, int id, const String& name,
                          StringArray choices, int defaultIndex, int versionHint);

    int getNumSteps() const override;
    bool isDiscrete() const override;
    String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const String& text) const override;

    /** The index of the choice a normalised value selects; non-finite values select the first. */
    int getIndexForValue (float normalisedValue) const noexcept;

    /** The selected index, as a whole number. */
    double toPhysical (float normalisedValue) const override;

    /** The texts the host shows, in index order. */
    const StringArray& getChoices() const noexcept { return choices; }

private:
    const StringArray choices;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvDawParameterChoice)
};

/** An on/off switch shown to the host as the choices "OFF" and "ON". */
class QvDawParameterBool : public QvDawParameterChoice
{
public:
    QvDawParameterBool (QvParamsManager& owner, int id, const String& name, int defaultIndex, int versionHint);

    bool isBoolean() const override;
};

/** The snapshot selector: a choice parameter that the host treats as meta. */
class QvSnapshotParameter : public QvDawParameterChoice
{
public:
    using QvDawParameterChoice::QvDawParameterChoice;
};

} // namespace juce
