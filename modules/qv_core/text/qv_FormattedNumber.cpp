namespace juce
{

namespace FormattedNumberHelpers
{
    inline bool isDigit (juce_wchar c) noexcept    { return c >= '0' && c <= '9'; }

    /** Only digits, points and the operators may appear; "*", "+", "/" and ":" once each,
        "-" never twice without a digit between, and a second point only once an
        operation has begun. */
    bool hasOnlyNumberCharacters (const String& text)
    {
        int multiplies = 0, pluses = 0, minuses = 0, divides = 0, colons = 0, points = 0;

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            if (isDigit (c))
            {
                if (minuses > 0)
                    --minuses;

                continue;
            }

            switch (c)
            {
                case '*': if (multiplies++ > 0) return false; break;
                case '+': if (pluses++ > 0)     return false; break;
                case '/': if (divides++ > 0)    return false; break;
                case ':': if (colons++ > 0)     return false; break;

                case '-':
                    if (minuses > 0)
                        return false;

                    ++minuses;
                    break;

                case '.':
                    if (points > 0 && multiplies + pluses + minuses + divides + colons == 0)
                        return false;

                    ++points;
                    break;

                default:
                    return false;
            }
        }

        return true;
    }

    /** Reads a sign, digits and a fraction from the start of the text, stopping at the
        first character that cannot continue the number; nothing readable gives 0. The
        value is held in single precision, so a number beyond its range is infinite. */
    float readLeadingNumber (const String& text)
    {
        auto p = text.getCharPointer();
        const auto start = p;
        const bool negative = *p == '-';

        if (*p == '-' || *p == '+')
            ++p;

        int significantIntegerDigits = 0;

        for (; isDigit (*p); ++p)
            if (significantIntegerDigits > 0 || *p != '0')
                ++significantIntegerDigits;

        if (*p == '.')
            for (++p; isDigit (*p); ++p) {}

        // The framework's reader works in the C locale, but only up to a few hundred
        // digits; a longer integer part is far beyond single precision anyway.
        constexpr int digitsBeyondFloat = std::numeric_limits<float>::max_exponent10 + 2;

        if (significantIntegerDigits >= digitsBeyondFloat)
            return negative ? -std::numeric_limits<float>::infinity()
                            : std::numeric_limits<float>::infinity();

        const auto value = String (start, p).getDoubleValue();

        if (std::abs (value) > (double) std::numeric_limits<float>::max())
            return value < 0 ? -std::numeric_limits<float>::infinity()
                             : std::numeric_limits<float>::infinity();

        return (float) value;
    }

    struct Operation
    {
        juce_wchar symbol = 0;
        int index = -1;
    };

    /** The operation that applies: the first of "/", ":", "*", "+" found after the
        first character, else a "-" after the first character, so that a leading minus
        stays a sign. */
    Operation findOperation (const String& text)
    {
        for (auto symbol : { '/', ':', '*', '+' })
            if (const auto i = text.indexOfChar (symbol); i > 0)
                return { (juce_wchar) symbol, i };

        if (const auto i = text.indexOfChar (1, '-'); i > 0)
            return { '-', i };

        return {};
    }

    /** The result of an operation: fixed notation with two decimals. */
    String writeWithTwoDecimals (float value)
    {
        std::ostringstream out;
        out.imbue (std::locale::classic());
        out << std::fixed << std::setprecision (2) << (double) value;
        return out.str();
    }

    /** A plain number: six significant digits, fixed or with an exponent as its size
        asks, without trailing zeros. */
    String writeWithSixDigits (float value)
    {
        std::ostringstream out;
        out.imbue (std::locale::classic());
        out << std::setprecision (6) << (double) value;
        return out.str();
    }
} // namespace FormattedNumberHelpers

bool isFormattedToNumber (String& text, String unit)
{
    using namespace FormattedNumberHelpers;

    if (text.isEmpty())
        return false;

    float factor = 1.0f;

    if (unit.isNotEmpty())
    {
        unit = unit.toLowerCase();
        text = text.toLowerCase().trim();

        if (text.endsWith (unit))
        {
            text = text.dropLastCharacters (unit.length());

            if (unit == "hz" && text.endsWithChar ('k'))
            {
                text = text.dropLastCharacters (1);
                factor = 1000.0f;
            }
        }
        else if (unit == "db" && text.endsWithChar ('b'))
        {
            text = text.dropLastCharacters (1);
            factor = 10.0f;
        }
    }

    text = text.trim().replaceCharacter (',', '.').removeCharacters (" ");

    if (text.isEmpty() || ! hasOnlyNumberCharacters (text))
        return false;

    const auto operation = findOperation (text);
    float result = 0.0f;

    if (operation.symbol == 0)
    {
        result = factor * readLeadingNumber (text);
    }
    else
    {
        const auto a = readLeadingNumber (text.substring (0, operation.index));
        const auto b = readLeadingNumber (text.substring (operation.index + 1));

        switch (operation.symbol)
        {
            case '/':
            case ':':
                if (b == 0.0f)
                {
                    text = "1000";
                    return true;
                }

                result = factor * a / b;
                break;

            case '*': result = factor * a * b;   break;
            case '+': result = factor * (a + b); break;
            default:  result = factor * (a - b); break;
        }
    }

    // A long run of digits overflows single precision, and infinity times zero is NaN:
    // neither is a value a field could take.
    if (! std::isfinite (result))
        return false;

    text = operation.symbol == 0 ? writeWithSixDigits (result) : writeWithTwoDecimals (result);
    return true;
}

std::optional<float> readFormattedNumber (String text, const String& unit)
{
    if (! isFormattedToNumber (text, unit))
        return {};

    return text.getFloatValue();
}

} // namespace juce
