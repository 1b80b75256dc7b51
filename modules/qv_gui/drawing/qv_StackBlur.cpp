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
        first + l × lineStep and its pixels lie pixelStep bytes apart. Every line
        keeps its own stack and sums; each step moves all of them one pixel on,
        so a step is one loop over independent lines instead of a chain of
        dependent steps along one line. The sums stay below 255 × 255², so 32
        bits hold them; only the division by multiplication needs 64. */
    void blurLinesTogether (uint8* first, int count, int length, int lineStep, int pixelStep, int radius)
    {
        const auto div = 2 * radius + 1;
        const auto last = length - 1;
        const auto mul = (uint64) stackblur_mul[(size_t) radius];
        const auto shr = (int) stackblur_shr[(size_t) radius];

        HeapBlock<uint32> sums ((size_t) count * 3, true);
        HeapBlock<uint8> stacks ((size_t) count * (size_t) div);
        auto* const sum = sums.get();
        auto* const sumIn = sum + count;
        auto* const sumOut = sumIn + count;

        for (int i = 0; i <= radius; ++i)
        {
            auto* stack = stacks + i * count;

            for (int c = 0; c < count; ++c)
            {
                const auto edge = first[c * lineStep];
                stack[c] = edge;
                sum[c] += (uint32) edge * (uint32) (i + 1);
                sumOut[c] += edge;
            }
        }

        for (int i = 1; i <= radius; ++i)
        {
            const auto* row = first + jmin (i, last) * pixelStep;
            auto* stack = stacks + (i + radius) * count;

            for (int c = 0; c < count; ++c)
            {
                const auto v = row[c * lineStep];
                stack[c] = v;
                sum[c] += (uint32) v * (uint32) (radius + 1 - i);
                sumIn[c] += v;
            }
        }

        auto sp = radius;
        auto ahead = jmin (radius, last);     // the pixel that enters the stacks next
        const uint8* next = first + ahead * pixelStep;

        for (int x = 0; x < length; ++x)
        {
            auto* const out = first + x * pixelStep;
            auto start = sp + div - radius;

            if (start >= div)
                start -= div;

            if (ahead < last)
            {
                ++ahead;
                next += pixelStep;
            }

            if (++sp >= div)
                sp = 0;

            auto* const leaving = stacks + start * count;
            const auto* const centre = stacks + sp * count;

            for (int c = 0; c < count; ++c)
            {
                out[c * lineStep] = (uint8) (((uint64) sum[c] * mul) >> shr);

                const auto v = next[c * lineStep];
                const auto in = sumIn[c] + v;
                sum[c] = sum[c] - sumOut[c] + in;
                sumOut[c] = sumOut[c] - leaving[c] + centre[c];
                leaving[c] = v;
                sumIn[c] = in - centre[c];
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

    blurLinesTogether (data.data, data.height, data.width, data.lineStride, data.pixelStride, r);
    blurLinesTogether (data.data, data.width, data.height, data.pixelStride, data.lineStride, r);
}

} // namespace juce
