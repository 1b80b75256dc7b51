/*
 * Shows a band's values as text lines and writes typed values back to the registry. Registry
 * changes reach the lines through displayText, while typed text is parsed, snapped and sent by
 * applyTypedText, or by applySlopeText for a slope line. Entry i of lines belongs to entry i of
 * formats, so their order must match. Texts are set without notification, so showing a value is
 * not mistaken for typing one. The background comes from the image cache and is drawn when the
 * cache has none under the box's id.
 */
#include "gui/chart/ChartTextBox.h"
#include "gui/chart/ChartGeometry.h"
#include "gui/theme/GuiTheme.h"

#include <qv_gui/qv_gui.h>

using namespace ParamData;
using Kind = ChartTextBox::LineFormat::Kind;

namespace
{
    constexpr float lineFontHeight = 12.0f;
    constexpr float backgroundCorner = 12.0f;   // image pixels, twice the box's
    const juce::Colour backgroundColour (0xbf242528);
}

ChartTextBox::ChartTextBox (HRNqParamsManager& registry, int bgId, std::vector<LineFormat> lineFormats,
                            std::vector<int> listenedParams)
    : paramsManager (registry),
      backgroundId (bgId),
      formats (std::move (lineFormats)),
      listened (std::move (listenedParams))
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);

    const auto count = (int) formats.size();
    jassert (count == 2 || count == 3);

    // Outer lines lean towards the middle of the box, so the text reads as one block. The first
    // row serves two lines and leaves its third entry unused; the second row serves three.
    const juce::Justification justifications[2][3] = {
        { juce::Justification::centredBottom, juce::Justification::centredTop, juce::Justification::centredTop },
        { juce::Justification::centredBottom, juce::Justification::centred, juce::Justification::centredTop } };

    for (int i = 0; i < count; ++i)
    {
        auto* line = lines.add (new HandleValueTextBox());
        // A single click opens no editor, a double-click does, and losing the focus discards what
        // was typed.
        line->setEditable (false, true, true);
        line->setColour (juce::Label::textColourId, GuiTheme::labelColour);
        line->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        line->setJustificationType (justifications[count == 3 ? 1 : 0][i]);
        // The lambda captures the index, which finds both the line and its format.
        line->onTextChange = [this, i] { applyTypedText (i, lines[i]->getText()); };
        addAndMakeVisible (line);
    }

    // The listeners are added after the lines, because values delivered during registration are
    // written straight into them.
    paramsManager.addNonAutomatableParamListener (this, scaleFactor, juce::QvParamsManager::notifyOnRegistration);

    deferToDisplayRefresh (*this, paramsManager);

    for (auto id : listened)
        paramsManager.addParamListener (this, id, juce::QvParamsManager::notifyOnRegistration);
}

ChartTextBox::~ChartTextBox()
{
    paramsManager.removeNonAutomatableParamListener (this, scaleFactor);

    for (auto id : listened)
        paramsManager.removeParamListener (this, id);
}

//==============================================================================
juce::String ChartTextBox::displayText (const LineFormat& format, float value) const
{
    // A stepped value is first turned into its switch position and then into that position's
    // frequency, so the text shows a frequency the switch really has. A slope line ignores value,
    // since its text depends on two parameters.
    switch (format.kind)
    {
        case Kind::steppedFrequency:
            value = ChartGeometry::frequencyOfPosition (format.paramId, ChartGeometry::positionOf (value));
            break;

        case Kind::filterSlope:
            return currentDisplayText (format);

        case Kind::frequency:
        case Kind::knob:
            break;
    }

    // One decimal after dividing: 3500 with a divisor of 1000 and the suffix " kHz" becomes "3.5
    // kHz".
    return juce::String (value / format.divisor, 1) + format.suffix;
}

juce::String ChartTextBox::currentDisplayText (const LineFormat& format) const
{
    // This function and displayText call each other, but for opposite kinds: a slope line is
    // finished here and the others there, so the calls cannot loop.
    if (format.kind != Kind::filterSlope)
        return displayText (format, paramsManager.getParamValue (format.paramId));

    if (paramsManager.getParamValue (format.paramId) <= 0.5f)
        return "OFF";

    return paramsManager.getParamValue (format.slopeParamId) > 0.5f ? "24 dB/oct" : "12 dB/oct";
}

void ChartTextBox::refreshAllLines()
{
    for (int i = 0; i < lines.size(); ++i)
        lines[i]->setText (currentDisplayText (formats[(size_t) i]), juce::dontSendNotification);
}

bool ChartTextBox::isBeingEdited() const
{
    for (auto* line : lines)
        if (line->isBeingEdited())
            return true;

    return false;
}

void ChartTextBox::applyTypedText (int lineIndex, const juce::String& typed)
{
    auto* line = lines[lineIndex];

    if (line == nullptr)
        return;

    const auto& format = formats[(size_t) lineIndex];

    if (format.kind == Kind::filterSlope)
    {
        applySlopeText (*line, format, typed);
        return;
    }

    auto text = typed;
    auto ok = isFormattedToNumber (text, format.unit);
    auto value = ok ? text.getFloatValue() : 0.0f;

    // Outside input: a number the parser let through must still be one.
    if (! ok || ! std::isfinite (value))
    {
        line->setText (currentDisplayText (format), juce::dontSendNotification);
        return;
    }

    if (format.kind == Kind::steppedFrequency)
    {
        // With kiloBelow30 set, 3.5 means 3500 Hz and 29 means 29000 Hz, while 30 is taken as 30
        // Hz.
        if (format.kiloBelow30 && value < 30.0f)
            value *= 1000.0f;

        // From here value holds a switch position and no longer a frequency; displayText turns it
        // back into one.
        value = (float) HRNqParamsManager::getIdFromChoiceValue (format.paramId, std::round (value));
    }
    else
    {
        value = (float) paramsManager.getRangeForId (format.paramId).snapToLegalValue ((double) value);
    }

    // Shows the snapped value, which can differ from the typed one.
    line->setText (displayText (format, value), juce::dontSendNotification);
    paramsManager.setParamValue (this, format.paramId, value);
}

void ChartTextBox::applySlopeText (HandleValueTextBox& line, const LineFormat& format, juce::String text)
{
    // The word is tested before the number, as "off" has no number to parse.
    if (text.trim().equalsIgnoreCase ("off"))
    {
        line.setText ("OFF", juce::dontSendNotification);
        paramsManager.setParamValue (this, format.paramId, 0.0f);
        return;
    }

    // A typed slope picks the nearer of the two; 0 or less switches the filter off.
    if (isFormattedToNumber (text, "dB"))
    {
        const auto dbPerOctave = text.getFloatValue();

        if (std::isfinite (dbPerOctave))
        {
            if (dbPerOctave <= 0.0f)
            {
                paramsManager.setParamValue (this, format.paramId, 0.0f);
            }
            else
            {
                // 18 is the midpoint between 12 and 24: 15 gives 12 dB/oct, while 18 and 20 give
                // 24. The slope is written before the engage switch, so the filter comes on with
                // the new slope already set.
                paramsManager.setParamValue (this, format.slopeParamId, dbPerOctave < 18.0f ? 0.0f : 1.0f);
                paramsManager.setParamValue (this, format.paramId, 1.0f);
            }
        }
    }

    // Reached after a valid number as well as after unreadable text, so the line ends up showing
    // the registry's state in both cases.
    line.setText (currentDisplayText (format), juce::dontSendNotification);
}

//==============================================================================
void ChartTextBox::paramValueChanged (int id, float value)
{
    for (int i = 0; i < lines.size(); ++i)
    {
        const auto& format = formats[(size_t) i];

        // A slope line has to react to both of its switches, as either one can change its text.
        if (format.paramId == id || (format.kind == Kind::filterSlope && format.slopeParamId == id))
            lines[i]->setText (displayText (format, value), juce::dontSendNotification);
    }
}

void ChartTextBox::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (id != scaleFactor)
        return;

    scale = ChartGeometry::scaleFrom (value, scale);
    // Called directly because a new scale changes the fonts even when the bounds stay the same.
    resized();
}

//==============================================================================
void ChartTextBox::parentHierarchyChanged()
{
    // The handle shows its box while the band is hovered.
    if (getParentComponent() != nullptr)
        setVisible (false);
}

void ChartTextBox::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImage (background, getLocalBounds().toFloat());
}

void ChartTextBox::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // The scale arrives during construction, before the box has a size; without this return a
    // background of zero size would be made.
    if (w <= 0 || h <= 0)
        return;

    const juce::Font font (lineFontHeight * scale);
    // Divides as double so that the height is rounded, not cut off. A 60-pixel box with three
    // lines places them at 0, 20 and 40.
    const auto lineHeight = juce::roundToInt ((double) h / (double) lines.size());

    for (int i = 0; i < lines.size(); ++i)
    {
        lines[i]->setFont (font);
        lines[i]->setBounds (0, i * lineHeight, w, lineHeight);
    }

    renderBackground (w, h);
}

void ChartTextBox::renderBackground (int w, int h)
{
    // The id alone is the key, and paint stretches the image it finds to the box's bounds.
    background = juce::ImageCache::getFromHashCode (backgroundId);

    if (background.isValid())
        return;

    // Drawn at twice the box's size for finer edges and cleared first, so the area outside the
    // rounded corners stays transparent.
    juce::Image image (juce::Image::ARGB, 2 * w, 2 * h, true);

    {
        // The inner scope ends the graphics context before the image is put into the cache.
        juce::Graphics g (image);
        juce::Path shape;
        shape.addRoundedRectangle (0.0f, 0.0f, (float) (2 * w), (float) (2 * h), backgroundCorner);

        g.setColour (backgroundColour);
        g.fillPath (shape);

        juce::FigmaShadow innerGlow;
        innerGlow.colour = juce::Colours::white.withAlpha ((juce::uint8) 0x40);
        innerGlow.blur = 5;
        innerGlow.drawInnerShadowForPath (g, shape);
    }

    juce::ImageCache::addImageToCache (image, backgroundId);
    background = image;
}
