namespace juce
{

/**
    Turns the text typed into a value field into a plain number.

    Accepted: a number with or without the field's unit (compared without regard to
    case), "k" before "Hz" for kilohertz, a trailing "b" in a "dB" field for bels, a comma
    as decimal point, spaces, and one of the operations a/b, a:b, a*b, a+b or a-b (a
    leading minus is a sign).

    On success the text is replaced by the number in the field's unit and true is
    returned: an operation's result with two decimals, a plain number with six significant
    digits. A division by zero gives 1000. Anything else gives false, and so does a result
    that is not finite; the text is then left normalised (lower case, unit removed, comma
    to point, spaces removed) but holds no number.

    Reading and writing the number never depend on the process locale.
*/
bool isFormattedToNumber (String& text, String unit);

/** The number that text typed into a field of the given unit stands for, by the
    rules of isFormattedToNumber; nothing when it stands for none. */
std::optional<float> readFormattedNumber (String text, const String& unit);

} // namespace juce
