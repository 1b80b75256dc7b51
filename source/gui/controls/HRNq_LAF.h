#pragma once

#include <qv_gui/qv_gui.h>

#include <atomic>
#include <memory>
#include <vector>

/**
    The look of the front panel. Its main work is the rotary encoders' artwork:
    six pictures per knob size and finish, rendered in code, kept in the
    framework's image cache under small integer ids and blitted by
    drawRotarySlider. The knob face turns with each knob's own spin state, kept
    here, and a red position light jumps between 17 stepped positions. A darker
    finish is used while the unit reports the limited edition.

    It also draws the popup menus of the menu bar, the knobs' value read-outs as
    light pills, and leaves the text editor that opens on them transparent and
    unframed.
*/
class HRNq_LAF : public juce::LookAndFeel_V4
{
public:
    HRNq_LAF();
    ~HRNq_LAF() override;

    //==============================================================================
    /** Image-cache ids of the pictures that do not depend on the finish. */
    static constexpr juce::int64 rulerId = 3;
    static constexpr juce::int64 ledId = 8;

    /** Registers one more knob's spin state and returns its index (0, 1, 2 ...). */
    int addSliderId();

    /** Keeps the current turn of knob index's face as the start of its next drag. */
    void holdSpinAtPress (int index);

    /** Turns knob index's face to its turn at the press plus turns (a signed number of
        revolutions), keeping the fractional part in steps of 1/100 of a turn. */
    void turnSpinFromPress (int index, float turns);

    /** Called by the knobs from resized with their width: recomputes the geometry
        and prepares the pictures of that size. The current size, and 0 (no size
        yet), render nothing. */
    virtual void sliderSizeUpdated (const int& size);

    /** Switches between the normal and the limited-edition finish of the knobs.
        Before any knob has a size only the choice is stored; the pictures of that
        finish are made with the first size. */
    virtual void setIsLimitedEdition (bool isLimited);

    /** Base plate, metal rim, studs (id 3) and the position light (id 8). */
    virtual void prepareKnobRuller();
    /** The two translucent sheen bands over the knob (id 7, or 261). */
    virtual void prepareKnobConicalGrad();
    /** The knob's drop shadow and outline (id 4, or 258). */
    virtual void prepareKnobShadow();
    /** The metal edge ring (id 5, or 259) and the textured face (id 6, or 260). */
    virtual void prepareKnobImage();

    //==============================================================================
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    //==============================================================================
    // The round hardware buttons (the clickable areas of ENGAGE and the switches):
    // four pictures rendered once per button size, blitted up or pressed.

    /** Image-cache ids of the button pictures. */
    static constexpr juce::int64 buttonBodyId = 13, buttonShadowId = 14, buttonPressId = 15, buttonGlowId = 16;

    /** Called by the hardware buttons from resized with the side of their clickable
        areas, in pixels: recomputes the button geometry and prepares its pictures.
        The size already known renders nothing. */
    virtual void buttonSizeUpdated (const int& size);

    /** Draws a clickable area: shadow and body while up; while down the body sinks
        towards its shadow, darkens and shows the red ring. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isHighlighted, bool isDown) override;

    juce::Image buttonBodyImage, buttonGlowImage, buttonShadowImage, buttonPressImage;
    float buttonMargin = 0.0f;     ///< inset of the body in the area, pixels
    float buttonSize = 2.0f;       ///< the last area size accepted, pixels
    float shadowOffset = 0.0f;     ///< offset of the shadow in the area, pixels

    //==============================================================================
    /** Popup menus: a dark gradient, light grey items, a dark gradient behind the
        highlighted one; the text is 15 × knobScale high. */
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    /** The step (0 to 16) of the position light for a knob of parameter id at
        proportion sliderPos of its travel, showing value. */
    static int getLedStep (int paramId, float sliderPos, double value);

    //==============================================================================
    float knobScale = 1.0f;     ///< knob size / 117
    float knobCentre = 0.0f;    ///< knob size / 2, the centre on both axes
    float knobDiameter = 0.0f;  ///< diameter of the knob body, whole pixels
    float knobRadius = 0.0f;
    float ringWidth = 0.0f;     ///< width of the scale ring around the body
    float bevelWidth = 0.0f;    ///< width of the body's metal edge
    int knobSize = 0;           ///< the last size accepted, 0 before any

    juce::Image rulerImage, shadowImage, sheenImage, faceImage, ringImage, ledImage;

    /** Per-knob spin state, one entry per registered knob: the turn captured at
        the press, the current turn (a signed fraction of a revolution) and the
        face rotation in radians that drawRotarySlider applies. */
    std::vector<std::unique_ptr<std::atomic<float>>> spinAtPress;
    std::vector<float> spinTurns;
    std::vector<float> spinAngles;
    int knobCount = 0;

    juce::Font regularFont, boldFont, knobFont;

    juce::Colour labelFillColour, labelOutlineColour, labelTextColour;

    juce::int64 shadowId = 4, ringId = 5, faceId = 6, sheenId = 7;
    juce::int64 limitedShadowId = 258, limitedRingId = 259, limitedFaceId = 260, limitedSheenId = 261;

    bool isLimitedEdition = false;

protected:
    /** The geometry shared by every knob look, from a size and its scale unit. */
    void updateKnobGeometry (int size, float scale, int ringDesignWidth);

    /** The cache ids of the current finish. */
    juce::int64 currentShadowId() const noexcept { return isLimitedEdition ? limitedShadowId : shadowId; }
    juce::int64 currentRingId() const noexcept   { return isLimitedEdition ? limitedRingId : ringId; }
    juce::int64 currentFaceId() const noexcept   { return isLimitedEdition ? limitedFaceId : faceId; }
    juce::int64 currentSheenId() const noexcept  { return isLimitedEdition ? limitedSheenId : sheenId; }

    /** The face rotation of a knob's spin entry; the starting rotation for an unknown index. */
    float getSpinAngle (int index) const noexcept;

    /** Draws knob's body (paintKnobBody at knob's face rotation) through the
        knob's own screen layer when it is one of ours, so a knob repainted
        without turning copies its body instead of rotating its face again. */
    void drawKnobBody (juce::Graphics&, juce::Slider& knob, float faceAngle);

    /** Draws the still parts (ruler if any, shadow, ring), the turning face and the
        sheen: the body every knob look shares. */
    virtual void paintKnobBody (juce::Graphics&, float faceAngle);

    /** Flattens the still parts into one picture, so a repaint draws one picture
        instead of three; called whenever one of them changes. */
    void flattenKnobBase();

    juce::Image knobBaseImage;

    /** Changes whenever a picture of the knob body changes (size, finish), in
        every look-and-feel of the process alike: the knobs' layers are made again. */
    juce::uint32 knobPicturesGeneration = 0;

    // The pictures that do not turn, as copies for the screen's pixel density, so
    // the six knobs of a repaint copy pixels instead of filtering them.
    juce::QvDeviceScaledImage screenKnobBase, screenSheen;

private:
    void drawHardwareButton (juce::Graphics&, bool isDown);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNq_LAF)
};
