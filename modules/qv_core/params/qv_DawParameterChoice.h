namespace juce
{

/** A host parameter that selects one of a list of texts; physical value = index. */
class QvDawParameterChoice : public QvDawParameter
{
public:
    QvDawParameterChoice (QvParamsManager& owner, int id, const String& name,
                          StringArray choices, int defaultIndex, int versionHint);

    int getNumSteps() const override;
    bool isDiscrete() const override;
    String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const String& text) const override;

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
