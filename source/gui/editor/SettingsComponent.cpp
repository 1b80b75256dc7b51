/*
 * Shows the snapshot flags as toggles and writes them back only on "Accept". The constructor loads
 * the flags, and from then on the toggles hold the user's choice until a button closes the window.
 * Each change of size runs resized(), which places the parts and then searches for the largest
 * fonts that fit them. Those fonts live in the shared look, which both measures the text here and
 * draws it later, so that the two agree.
 */
#include "gui/editor/SettingsComponent.h"
#include "core/HRNqParamsManager.h"

namespace
{
    const juce::Colour textColour { 0xffb3b6bd };
}

SettingsComponent::SettingsComponent (HRNqParamsManager& registry)
    : paramsManager (registry)
{
    for (int i = 0; i < numToggles; ++i)
    {
        auto& toggle = toggles[(size_t) i];
        addAndMakeVisible (toggle);
        toggle.setButtonText (ParamData::paramName[i]);
        // Toggle i stands for the flag at snapshotEngage + i and takes the name at i. The loop in
        // acceptButton.onClick relies on the same order.
        toggle.setToggleState ((bool) paramsManager.getNonAutomatableParamValue (ParamData::snapshotEngage + i),
                               juce::dontSendNotification);
        toggle.setLookAndFeel (&look);
        toggle.setColour (juce::ToggleButton::textColourId, textColour);
        toggle.setColour (juce::ToggleButton::tickColourId, textColour);
        toggle.setColour (juce::ToggleButton::tickDisabledColourId, textColour);
    }

    for (auto* b : { &cancelButton, &acceptButton })
    {
        b->setLookAndFeel (&look);
        b->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1e1e1e));
        b->setColour (juce::TextButton::textColourOffId, textColour);
        b->setColour (juce::TextButton::textColourOnId, textColour);
    }

    addAndMakeVisible (cancelButton);
    addAndMakeVisible (acceptButton);
    addAndMakeVisible (promptLabel);
    promptLabel.setColour (juce::Label::textColourId, textColour);
    promptLabel.setJustificationType (juce::Justification::centred);

    cancelButton.onClick = [this] { closeWindow(); };

    acceptButton.onClick = [this]
    {
        for (int i = 0; i < numToggles; ++i)
            paramsManager.setNonAutomatableParamValue (nullptr, ParamData::snapshotEngage + i,
                                                       toggles[(size_t) i].getToggleState());
        closeWindow();
    };

    setAlwaysOnTop (true);
    // Runs resized() at once, so it comes after the children have their texts and look.
    setSize (100, 100);
}

SettingsComponent::~SettingsComponent()
{
    // The look is let go before any member is destroyed.
    for (auto& toggle : toggles)
        toggle.setLookAndFeel (nullptr);

    cancelButton.setLookAndFeel (nullptr);
    acceptButton.setLookAndFeel (nullptr);
}

void SettingsComponent::closeWindow()
{
    // Does nothing outside a DocumentWindow. SettingsWindow puts off its deletion, so the button
    // callback that led here can still return.
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->closeButtonPressed();
}

void SettingsComponent::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff43464d), 0.0f, 0.0f,
                                             juce::Colour (0xff252629), 0.0f, (float) getHeight(), false));
    g.fillAll();
}

void SettingsComponent::resized()
{
    const auto W = getWidth();
    const auto H = getHeight();
    const auto w = (float) W;
    const auto h = (float) H;

    // At 300 × 600 the margin m is 10, the row height rh is 60 and the button width cw is 80.
    const auto m = juce::roundToInt (w * 0.033333335f);
    const auto rh = juce::roundToInt (h * 0.1f);
    const auto cw = juce::roundToInt (w * 0.26666668f);

    promptLabel.setBounds (m, m, W - 2 * m, rh);
    // A very narrow window rounds m to 0; the font still gets a height above zero.
    promptLabel.setFont (juce::Font (m > 0 ? (float) m : 0.1f));

    // Three equal columns between the margins, each toggle as wide as its column,
    // so that the names have all the room there is.
    const auto columnX = [&] (int column) { return m + juce::roundToInt ((float) column * (w - 2.0f * (float) m) / 3.0f); };

    for (int i = 0; i < numToggles; ++i)
    {
        const auto column = i % 3;
        // Rows start at 2 * rh, below the prompt: toggles 0 to 2 at y = 120, toggles 9 to 11 at y
        // = 300 when rh is 60.
        toggles[(size_t) i].setBounds (columnX (column), (i / 3 + 2) * rh, columnX (column + 1) - columnX (column), rh);
    }

    const auto half = juce::roundToInt (0.5f * w);
    cancelButton.setBounds (half - cw - m, H - (rh + m), cw, rh);
    acceptButton.setBounds (half + m, H - (rh + m), cw, rh);

    // The framework's sizes at the design size of 300 × 600, following the window's scale.
    const auto scale = w / 300.0f;
    // Must be set before fitToggleTexts(), whose text areas depend on it.
    look.tickInset = 4.0f * scale;
    fitToggleTexts (juce::jmin (15.0f * scale, 0.75f * (float) rh));
    fitButtonTexts (juce::jmin (15.0f * scale, 0.6f * (float) rh));
    repaint();
}

void SettingsComponent::fitToggleTexts (float maximumHeight)
{
    // Tries heights downwards in steps of 3 percent (15, 14.55, 14.11 …) and stops at the first
    // that fits all toggles. If none does, the last one tried stays.
    for (auto height = maximumHeight; height > 1.0f; height *= 0.97f)
    {
        look.toggleFont = look.toggleFont.withHeight (height);
        auto allFit = true;

        for (auto& toggle : toggles)
        {
            // Asked anew for each height, because the tick box shrinks with the font and leaves
            // more room for the text.
            const auto area = look.getToggleTextArea (toggle.getBounds());
            const auto wrapped = SettingsComponent_LAF::wrapAtSpaces (toggle.getButtonText(), look.toggleFont, (float) area.getWidth());
            const auto lines = juce::StringArray::fromLines (wrapped);

            // wrapAtSpaces() leaves a word that is too wide on a line of its own, so the widths
            // still have to be checked.
            for (const auto& line : lines)
                allFit = allFit && look.toggleFont.getStringWidthFloat (line) <= (float) area.getWidth();

            allFit = allFit && (float) lines.size() * look.toggleFont.getHeight() <= (float) area.getHeight();
            // Stored even when something does not fit, and the loop never ends early, so each
            // toggle's lines belong to the font that is finally kept.
            toggle.getProperties().set (SettingsComponent_LAF::wrappedTextProperty, wrapped);
        }

        if (allFit)
            return;
    }
}

void SettingsComponent::fitButtonTexts (float maximumHeight)
{
    for (auto height = maximumHeight; height > 1.0f; height *= 0.97f)
    {
        look.buttonFont = look.buttonFont.withHeight (height);

        const auto fits = [this] (juce::TextButton& b)
        {
            const auto area = look.getButtonTextArea (b.getBounds());
            return look.buttonFont.getStringWidthFloat (b.getButtonText()) <= (float) area.getWidth()
                && look.buttonFont.getHeight() <= (float) area.getHeight();
        };

        // Both buttons share one font, so the longer name decides for both.
        if (fits (cancelButton) && fits (acceptButton))
            return;
    }
}
