namespace juce
{

namespace
{
    /** The published tables follow one rule: the largest shift whose multiplier,
        2^shift / (r + 1)² rounded up, still fits in 512. */
    constexpr uint64 stackWeight (int radius) noexcept    { return (uint64) (radius + 1) * (uint64) (radius + 1); }
    constexpr uint64 multiplierFor (int radius, int shift) noexcept
    {
        return (((uint64) 1 << shift) + stackWeight (radius) - 1) / stackWeight (radius);
    }

    constexpr int shiftFor (int radius) noexcept
    {
        int shift = 0;

        while (multiplierFor (radius, shift + 1) <= 512)
            ++shift;

        return shift;
    }

    constexpr std::array<uint8, 255> makeShifts() noexcept
    {
        std::array<uint8, 255> table {};

        for (int r = 0; r < 255; ++r)
            table[(size_t) r] = (uint8) shiftFor (r);

        return table;
    }

    constexpr std::array<uint16, 255> makeMultipliers() noexcept
    {
        std::array<uint16, 255> table {};

        for (int r = 0; r < 255; ++r)
            table[(size_t) r] = (uint16) multiplierFor (r, shiftFor (r));

        return table;
    }

    static_assert (makeMultipliers()[2] == 456 && makeShifts()[2] == 12, "published entry for radius 2");
    static_assert (makeMultipliers()[254] == 259 && makeShifts()[254] == 24, "published entry for radius 254");

    /** One pass of the blur over count lines of length pixels: line l starts at
        first + l × lineStep and its pixels lie pixelStep bytes apart. */
    void blurLines (uint8* first, int count, int length, int lineStep, int pixelStep, int radius)
    {
        const auto div = 2 * radius + 1;
        const auto last = length - 1;
        const auto mul = (uint64) stackblur_mul[(size_t) radius];
        const auto shr = (int) stackblur_shr[(size_t) radius];
        uint8 stack[2 * 254 + 1];

        // The sums stay below 255 × 255², so 32 bits hold them; only the
        // division by multiplication needs 64.
        for (int line = 0; line < count; ++line)
        {
            auto* const row = first + line * lineStep;
            uint32 sum = 0, sumIn = 0, sumOut = 0;
            const auto edge = *row;

            for (int i = 0; i <= radius; ++i)
            {
                stack[i] = edge;
                sum += (uint32) edge * (uint32) (i + 1);
                sumOut += edge;
            }

            for (int i = 1; i <= radius; ++i)
            {
                const auto v = row[jmin (i, last) * pixelStep];
                stack[i + radius] = v;
                sum += (uint32) v * (uint32) (radius + 1 - i);
                sumIn += v;
            }

            auto sp = radius;
            auto xp = jmin (radius, last);
            const uint8* next = row + xp * pixelStep;
            auto* out = row;

            for (int x = 0; x < length; ++x, out += pixelStep)
            {
                *out = (uint8) (((uint64) sum * mul) >> shr);

                sum -= sumOut;
                auto start = sp + div - radius;

                if (start >= div)
                    start -= div;

                sumOut -= stack[start];

                if (xp < last)
                {
                    ++xp;
                    next += pixelStep;
                }

                const auto v = *next;
                stack[start] = v;
                sumIn += v;
                sum += sumIn;

                if (++sp >= div)
                    sp = 0;

                sumOut += stack[sp];
                sumIn -= stack[sp];
            }
        }
    }
}

const std::array<uint16, 255> stackblur_mul = makeMultipliers();
const std::array<uint8, 255> stackblur_shr = makeShifts();

void applyStackBlur (Image& image, unsigned int radius)
{
    if (! image.isValid())
        return;

    auto r = (int) jmin (radius, 254u);

    if (r < 3)
        r = 2;

    const Image::BitmapData data (image, Image::BitmapData::readWrite);

    blurLines (data.data, data.height, data.width, data.lineStride, data.pixelStride, r);
    blurLines (data.data, data.width, data.height, data.pixelStride, data.lineStride, r);
}

} // namespace juce
