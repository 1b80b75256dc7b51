/*
 * Builds the logo outline from letter centre lines and draws it scaled to the component. Each
 * letter has its own coordinates starting at x = 0. createLogoPath() strokes the letters one by
 * one, moves each to its place and collects them in a single path. The constructor keeps that
 * path. resized() works out the transform from the path's bounds to the component, and paint()
 * only fills the path through it, so no letter is built again while painting.
 */
#include "gui/editor/QvLogoComponent.h"
#include "gui/theme/GuiTheme.h"

namespace
{
    // Letters are drawn as centre lines on a cap height of 10 and stroked, so
    // every stroke is equally thick.
    constexpr float capHeight = 10.0f;
    constexpr float strokeWidth = 1.6f;
    // A horizontal centre line at top (0.8) has its outer edge at 0, one at bottom (9.2) has it at
    // 10, so the stroke stays within the cap height.
    constexpr float top = strokeWidth * 0.5f;
    constexpr float bottom = capHeight - strokeWidth * 0.5f;
    constexpr float letterGap = 2.4f;

    // The width is the step to the next letter without letterGap, counted from the letter's own x
    // = 0. It is set by hand and must be changed along with the shape.
    struct Letter
    {
        juce::Path centreLine;
        float width;
    };

    // Makes one open sub-path per inner list. Each list needs at least one point, since the first
    // is read without a check.
    juce::Path lines (std::initializer_list<std::initializer_list<juce::Point<float>>> strokes)
    {
        juce::Path path;

        for (auto& stroke : strokes)
        {
            auto point = stroke.begin();
            path.startNewSubPath (*point);

            while (++point != stroke.end())
                path.lineTo (*point);
        }

        return path;
    }

    Letter roundLetter (bool withTail)
    {
        juce::Path path;
        // The ellipse is 7.6 wide; with half a stroke added on both sides the ring covers 0 to
        // 9.2, the width returned without a tail.
        path.addEllipse (top, top, 9.2f - strokeWidth, bottom - top);

        if (withTail)
            path.addPath (lines ({ { { 5.9f, 6.4f }, { 9.4f, bottom } } }));

        return { path, withTail ? 9.6f : 9.2f };
    }

    Letter letterU()
    {
        const auto centreX = 4.4f, radius = 3.6f, turn = bottom - radius;
        juce::Path path;
        path.startNewSubPath (centreX - radius, top);
        // The stems stand at x = 0.8 and 8.0. The arc joins on without a new sub-path, so the
        // letter is stroked as one line without a seam.
        path.lineTo (centreX - radius, turn);
        // From nine o'clock down through six to three (angles run clockwise from twelve).
        path.addCentredArc (centreX, turn, radius, radius, 0.0f,
                            1.5f * juce::MathConstants<float>::pi, juce::MathConstants<float>::halfPi);
        path.lineTo (centreX + radius, top);
        return { path, 8.8f };
    }

    Letter letterR()
    {
        const auto bowlRadius = 2.3f, bowlCentreY = top + bowlRadius, stemX = top;
        juce::Path path;
        path.startNewSubPath (stemX, bottom);
        path.lineTo (stemX, top);
        path.lineTo (4.6f, top);
        // A half circle from twelve to six o'clock, from y = 0.8 to 5.4; the next line closes the
        // bowl at that height, where the leg starts too.
        path.addCentredArc (4.6f, bowlCentreY, bowlRadius, bowlRadius, 0.0f, 0.0f, juce::MathConstants<float>::pi);
        path.lineTo (stemX, top + 2.0f * bowlRadius);
        path.addPath (lines ({ { { 4.2f, top + 2.0f * bowlRadius }, { 7.9f, bottom } } }));
        return { path, 8.7f };
    }

    std::vector<Letter> wordmark()
    {
        return {
            roundLetter (true),                                                                              // Q
            letterU(),                                                                                       // U
            roundLetter (false),                                                                             // O
            letterR(),                                                                                       // R
            { lines ({ { { top, top }, { 4.6f, bottom }, { 9.2f - top, top } } }), 9.2f },                   // V
            { lines ({ { { top, bottom }, { 4.6f, top }, { 9.2f - top, bottom } },
                       { { 2.5f, 6.4f }, { 6.7f, 6.4f } } }), 9.2f },                                        // A
            { lines ({ { { top, bottom }, { top, top }, { 7.6f, bottom }, { 7.6f, top } } }), 8.4f },        // N
            { lines ({ { { 7.2f, top }, { top, top }, { top, bottom }, { 7.2f, bottom } },
                       { { top, 5.0f }, { 6.2f, 5.0f } } }), 8.0f },                                         // E
        };
    }
}

juce::Path QvLogoComponent::createLogoPath()
{
    const juce::PathStrokeType stroke (strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
    juce::Path logo;
    float x = 0.0f;

    for (auto& letter : wordmark())
    {
        juce::Path outline;
        stroke.createStrokedPath (outline, letter.centreLine, juce::AffineTransform::translation (x, 0.0f));
        logo.addPath (outline);
        // Q is 9.6 wide, so U starts at 9.6 + 2.4 = 12.0, and O at 12.0 + 8.8 + 2.4 = 23.2.
        x += letter.width + letterGap;
    }

    return logo;
}

float QvLogoComponent::getHeightPerWidth()
{
    // Measured on the stroked outline, so the gap added after the last letter does not count. The
    // path is built anew on each call.
    const auto bounds = createLogoPath().getBounds();
    return bounds.getHeight() / bounds.getWidth();
}

QvLogoComponent::QvLogoComponent()
    : logoPath (createLogoPath()), colour (GuiTheme::logoColour)
{
    // Clicks go through to whatever lies behind the logo.
    setInterceptsMouseClicks (false, false);
}

QvLogoComponent::~QvLogoComponent() = default;

void QvLogoComponent::resized()
{
    // The transform fits this path at this size only; a change of logoPath needs it worked out
    // again.
    logoTransform = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                        .getTransformToFit (logoPath.getBounds(), getLocalBounds().toFloat());
    repaint();
}

void QvLogoComponent::paint (juce::Graphics& g)
{
    g.setColour (colour);
    g.fillPath (logoPath, logoTransform);
}
