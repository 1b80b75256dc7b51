/*
 * Turns blocks of time samples into rows of a level chart, working in place. setRows checks the
 * sizes, picks each channel's correction values and runs channelRows, which shrinks the workspace
 * from transform size to one row per bin; the channels are then folded into channel 0. remapRows
 * works apart from that path, on rows already computed. It inverts the linear row formula used in
 * channelRows, so a change to that formula must be made in both.
 */
namespace juce
{

void QvFftSpectrumRouting::channelRows (float* workspace, const float* samples, int fftSize,
                                        const dsp::FFT& fft, const float* scaledWindow,
                                        const float* correctionDb, int numCorrection,
                                        const LevelMapping& mapping) noexcept
{
    jassert (fft.getSize() == fftSize);
    const auto numBins = fftSize / 2;

    if (numBins < 1)
        return;

    // The transform runs in place and needs room for 2 * fftSize floats, although only the first
    // fftSize are filled here.
    QvVectorOps::multiply (workspace, samples, scaledWindow, fftSize);
    // The flag asks for the non-negative frequencies only, which is enough because the loop below
    // reads bins under fftSize / 2.
    fft.performRealOnlyForwardTransform (workspace, true);

    // Power of bin k; writing index k only ever overwrites complex values below k.
    for (int k = 0; k < numBins; ++k)
    {
        const auto re = workspace[2 * k];
        const auto im = workspace[2 * k + 1];
        workspace[k] = re * re + im * im;
    }

    const auto range = mapping.topDb - mapping.bottomDb;

    // Written as a negated comparison so that a NaN range is caught as well as a zero or reversed
    // one.
    if (! (range > 0.0f) || ! std::isfinite (range))
    {
        // An empty level range shows nothing: every bin rests on the floor.
        QvVectorOps::fill (workspace, mapping.floorY, numBins);
        return;
    }

    // row = (dB - bottom) * rowsPerDb + chartY + chartHeight, with dB = 10 log10 (power).
    const auto rowsPerDb = -mapping.chartHeight / range;
    const auto offset = mapping.chartY + mapping.chartHeight - mapping.bottomDb * rowsPerDb;
    // With chartY 0, height 180 and levels from -90 to 0 dB, rowsPerDb is -2 and offset 0, so a
    // power of 0.01 (-20 dB) lands on row 40. Zero power gives an infinite row, which the clamp at
    // the end turns into floorY.
    QvVectorOps::log10Affine (workspace, 10.0f * rowsPerDb, offset, numBins);

    // The offset is already in the row, so a correction needs only the slope: +6 dB at -2 rows per
    // dB moves a bin up 12 rows. It must precede the clamp, or a boosted bin would start from the
    // floor instead of its true level.
    if (correctionDb != nullptr)
        QvVectorOps::addScaled (workspace, correctionDb, rowsPerDb, jmin (numCorrection, numBins));

    QvVectorOps::clampBelow (workspace, mapping.floorY, numBins);
}

void QvFftSpectrumRouting::remapRows (float* rows, int num, const LevelMapping& from, const LevelMapping& to) noexcept
{
    const auto fromSpan = from.topDb - from.bottomDb;
    const auto toSpan = to.topDb - to.bottomDb;

    // A mapping without a range holds nothing but the floor.
    if (! (fromSpan > 0.0f && from.chartHeight > 0.0f && toSpan > 0.0f && to.chartHeight > 0.0f)
        || ! std::isfinite (fromSpan) || ! std::isfinite (toSpan))
    {
        QvVectorOps::fill (rows, to.floorY, num);
        return;
    }

    // Both mappings are linear in dB: row' = (row - fromOffset) * scale + toOffset.
    const auto fromRowsPerDb = -from.chartHeight / fromSpan;
    const auto toRowsPerDb = -to.chartHeight / toSpan;
    const auto fromOffset = from.chartY + from.chartHeight - from.bottomDb * fromRowsPerDb;
    const auto toOffset = to.chartY + to.chartHeight - to.bottomDb * toRowsPerDb;
    // Going from -90..0 dB to -60..0 dB at height 180 gives slopes -2 and -3, so scale is 1.5 and
    // row 40 becomes row 60, still -20 dB.
    const auto scale = toRowsPerDb / fromRowsPerDb;

    for (int i = 0; i < num; ++i)
    {
        const auto row = rows[i];
        rows[i] = row >= from.floorY ? to.floorY
                                     : jmin (to.floorY, (row - fromOffset) * scale + toOffset);
    }
}

void QvFftSpectrumRouting::setRows (AudioBuffer<float>& frameSet, const AudioBuffer<float>& fftInput, int numChannels,
                                    const dsp::FFT& fft, const float* scaledWindow,
                                    const QvFilterSpectralPlot* plot, const LevelMapping& mapping) noexcept
{
    const auto fftSize = fftInput.getNumSamples();
    const auto channels = jmin (numChannels, fftInput.getNumChannels(), frameSet.getNumChannels());

    // On a size mismatch the frame set is left untouched, so its previous contents remain.
    if (channels < 1 || fftSize != fft.getSize() || frameSet.getNumSamples() < 2 * fftSize)
        return;

    for (int c = 0; c < channels; ++c)
    {
        const float* correction = nullptr;
        int numCorrection = 0;

        if (plot != nullptr && (size_t) c < plot->magnitudes.size())
        {
            const auto& block = plot->magnitudes[(size_t) c];
            // The block's real size also limits the count, so a plot whose blocks are shorter than
            // numPlotPoints is not read past its end.
            numCorrection = jmin (plot->numPlotPoints, (int) (block.getSize() / sizeof (float)));
            correction = numCorrection > 0 ? static_cast<const float*> (block.getData()) : nullptr;
        }

        channelRows (frameSet.getWritePointer (c), fftInput.getReadPointer (c), fftSize,
                     fft, scaledWindow, correction, numCorrection, mapping);
    }

    // Smaller rows are higher on screen: the curve follows the loudest channel.
    auto* combined = frameSet.getWritePointer (0);

    for (int c = 1; c < channels; ++c)
        QvVectorOps::minimum (combined, frameSet.getReadPointer (c), fftSize / 2);
}

} // namespace juce
