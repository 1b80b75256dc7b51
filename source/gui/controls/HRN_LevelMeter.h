#pragma once

#include <qv_gui/qv_gui.h>

class HRNqParamsManager;

/**
    One of the unit's own level meters: two columns (left and right channel) of
    twelve round lamps, green, then yellow, then red from the bottom, on a dark
    rounded plate with the caption "IN" or "OUT" at the top. It shows the levels
    the unit reports, in dB: 3 dB per lamp from -12 dB (all dark) to +24 dB (all
    lit). It computes no ballistics of its own.

    The artwork is rendered once per process and kept in the image cache.
*/
class HRN_LevelMeter : public juce::Qv_ComponentWithHint<juce::Component>,
                       private juce::QvParamsManager::NonAutomatableParamListener
{
public:
    /** Which side of the unit a meter shows. */
    enum MeasurePoint
    {
        input = 0,   ///< "IN", values 33 (left) and 34 (right)
        output = 1   ///< "OUT", values 35 (left) and 36 (right)
    };

    HRN_LevelMeter (HRNqParamsManager& manager, MeasurePoint point);
    ~HRN_LevelMeter() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** How many lamps a level in dB lights, 0 to numSegments. */
    static size_t getLitSegments (double level, size_t numSegments) noexcept;

    /** Image-cache ids of the plate and of the green, yellow, red and dark lamps. */
    static constexpr juce::int64 plateId = 22, greenId = 23, yellowId = 24, redId = 25, offId = 26;

    //==============================================================================
    HRNqParamsManager* paramsManager;
    juce::Image backgroundImage, greenImage, yellowImage, redImage, offImage;
    std::vector<juce::AffineTransform> leftTransforms, rightTransforms;
    std::vector<juce::Image> segmentImages;    ///< the lit picture of each lamp, from the bottom
    size_t litLeft = 0, litRight = 0;
    float scale = 1.0f;                        ///< height / 177
    juce::Label caption;
    MeasurePoint measurePoint;
    size_t numSegments = 12;

private:
    void nonAutomatableParamValueChanged (int id, juce::var value) override;
    int leftId() const noexcept;

    /** The plate and the 24 lamps as they are lit now. */
    void paintMeter (juce::Graphics&);

    juce::QvDeviceScaledImage screenPlate;
    juce::QvDeviceLayer screenMeter;    ///< the whole meter, made again when a column's lit count changes
    juce::uint32 layoutGeneration = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRN_LevelMeter)
};
