/*
 * Maps the host's 0..1 range onto the indices of a list of texts. Display text and registry value
 * go through the same rounding function, so a change to the rounding has to be made there to keep
 * them in step.
 */
namespace juce
{

QvDawParameterChoice::QvDawParameterChoice (QvParamsManager& ownerToUse, int paramId, const String& paramName,
                                            StringArray choiceTexts, int defaultIndex, int versionHint)
    : QvDawParameter (ownerToUse, paramId, paramName,
                      NormalisableRange<double> (0.0, (double) jmax (0, choiceTexts.size() - 1), 1.0),
                      (float) defaultIndex, versionHint),
      choices (std::move (choiceTexts))
{
}

int QvDawParameterChoice::getNumSteps() const     { return choices.size(); }
bool QvDawParameterChoice::isDiscrete() const      { return true; }

int QvDawParameterChoice::getIndexForValue (float normalisedValue) const noexcept
{
    const auto physical = range.convertFrom0to1 ((double) jlimit (0.0f, 1.0f, normalisedValue));

    // jlimit lets a NaN through because both its comparisons are false, and converting a NaN to
    // int is undefined.
    if (! std::isfinite (physical))
        return 0;

    // With three choices the range is 0..2: 0.25 becomes 0.5 and selects index 1, while 0.24
    // becomes 0.48 and stays at index 0.
    return jlimit (0, jmax (0, choices.size() - 1), (int) std::floor (physical + 0.5));
}

double QvDawParameterChoice::toPhysical (float normalisedValue) const
{
    return (double) getIndexForValue (normalisedValue);
}

String QvDawParameterChoice::getText (float normalisedValue, int) const
{
    return choices[getIndexForValue (normalisedValue)];
}

float QvDawParameterChoice::getValueForText (const String& text) const
{
    // An unknown text gives index -1, which clamps to the first choice.
    const auto index = choices.indexOf (text);
    return (float) jlimit (0.0, 1.0, range.convertTo0to1 ((double) index));
}

QvDawParameterBool::QvDawParameterBool (QvParamsManager& ownerToUse, int paramId, const String& paramName,
                                        int defaultIndex, int versionHint)
    : QvDawParameterChoice (ownerToUse, paramId, paramName, StringArray { "OFF", "ON" }, defaultIndex, versionHint)
{
}

bool QvDawParameterBool::isBoolean() const { return true; }

} // namespace juce
