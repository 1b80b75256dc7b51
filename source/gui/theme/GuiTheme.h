#pragma once

#include <juce_graphics/juce_graphics.h>

/** The window's palette and its text faces. The colours are constants; the fonts
    are made once from the typefaces compiled into the plug-in. */
namespace GuiTheme
{
/** Text of popup-menu items, separators and section headers. */
inline const juce::Colour menuBarFontColour { 0xffb2b5be };
/** Captions and values of the controls and value boxes; the pill behind drawn labels. */
inline const juce::Colour labelColour { 0xffe8e8e8 };
/** Text and outline of drawn labels; the disc of the chart's handles. */
inline const juce::Colour backgroundColour { 0xff181419 };
/** Margins and edge fades of the analyser and its ruler. */
inline const juce::Colour chartBackgroundColour { 0xff181419 };
/** The high-pass band in the chart and on its knob. */
inline const juce::Colour filterHpfColour { 0xffff0005 };
/** The low-pass band in the chart. */
inline const juce::Colour filterLpfColour { 0xffff0005 };
/** Logos, the limited-edition badge and the boost-curve pictograms. */
inline const juce::Colour logoColour { 0xfff5f6f7 };
/** The lamp of a lit diode and the knobs' position light. */
inline const juce::Colour realDiodeLightColour { 0xffe01515 };
/** The value arc of the filter knobs. */
inline const juce::Colour flatDiodeLightColour { 0xffd91f1f };
/** The chart's total curve. */
inline const juce::Colour chartMainNodeColour { 0xffbddaff };
/** The LO BOOST band. */
inline const juce::Colour filterLoBColour { 0xffffca3a };
/** The LO CUT band. */
inline const juce::Colour filterLoCColour { 0xff8ac926 };
/** The HI BOOST band. */
inline const juce::Colour filterHiBColour { 0xff1982c4 };
/** The HI CUT band. */
inline const juce::Colour filterHicColour { 0xff6a4c93 };

/** Extra space after every character of the bold theme face, as a share of the height. */
inline constexpr float boldExtraKerning = 0.06f;

/** The regular theme face at the framework's default height and style. Every copy
    shares one typeface; give it the height you need. */
juce::Font calibriFont();

/** The bold theme face, with boldExtraKerning added, at the default height. */
juce::Font calibriFontBold();

/** The script face of the limited-edition badge, with boldExtraKerning added. */
juce::Font scriptFont();
} // namespace GuiTheme
