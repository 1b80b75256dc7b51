#include <gtest/gtest.h>

#include <qv_meters/qv_meters.h>

#include <cmath>
#include <vector>

namespace
{
TEST (VectorOps, Log10FollowsTheLibraryAcrossTheFloatRange)
{
    juce::Random random (11);
    std::vector<float> values;

    for (int i = 0; i < 20000; ++i)
        values.push_back (std::pow (10.0f, random.nextFloat() * 74.0f - 37.0f) * (1.0f + random.nextFloat()));

    for (auto v : { 1.0f, 2.0f, 0.5f, 1.41421356f, 1.41421368f, 10.0f, 1.0e-30f, 3.0e38f })
        values.push_back (v);

    auto result = values;
    juce::QvVectorOps::log10Affine (result.data(), 1.0f, 0.0f, (int) result.size());

    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_NEAR (result[i], std::log10 (values[i]), 2.0e-6f * std::max (1.0f, std::abs (std::log10 (values[i])))) << values[i];

    // Scaled and shifted: 10 log10 (power) + 3 for a power of 0.25.
    float power = 0.25f;
    juce::QvVectorOps::log10Affine (&power, 10.0f, 3.0f, 1);
    EXPECT_NEAR (power, 3.0f - 6.0206f, 1.0e-4f);
}

TEST (VectorOps, SilenceAndBadValuesEndOnTheClamp)
{
    // Zero, negative and NaN powers read as minus infinity dB, which a negative
    // factor (rows grow downwards) turns into +inf; the clamp then holds them.
    float values[] = { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), -0.0f };
    juce::QvVectorOps::log10Affine (values, -10.0f, 0.0f, 4);

    for (auto v : values)
        EXPECT_EQ (v, std::numeric_limits<float>::infinity());

    float rows[] = { 5.0f, std::numeric_limits<float>::quiet_NaN(), 500.0f, -3.0f };
    juce::QvVectorOps::clampBelow (rows, 100.0f, 4);
    EXPECT_EQ (std::vector<float> (rows, rows + 4), (std::vector<float> { 5.0f, 100.0f, 100.0f, -3.0f }));

    float a[] = { 10.0f, std::numeric_limits<float>::quiet_NaN(), 3.0f };
    const float b[] = { 20.0f, 7.0f, 1.0f };
    juce::QvVectorOps::minimum (a, b, 3);
    EXPECT_EQ (std::vector<float> (a, a + 3), (std::vector<float> { 10.0f, 7.0f, 1.0f }));
}
} // namespace
