#include "gui/theme/GuiTheme.h"

#include <BinaryData.h>

namespace
{
/** The theme's typefaces, made on first use and released with the framework's own
    singletons when the plug-in's last instance is gone; a font outliving them as a
    static would be destroyed after the framework has shut down. Fonts handed out
    before keep their typeface alive. */
class ThemeFonts : private juce::DeletedAtShutdown
{
public:
    ThemeFonts() = default;
    ~ThemeFonts() override { clearSingletonInstance(); }

    static juce::Font fromData (const char* data, int size)
    {
        return juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size));
    }

    const juce::Font bold { fromData (BinaryData::CarlitoBold_ttf, BinaryData::CarlitoBold_ttfSize)
                                .withExtraKerningFactor (GuiTheme::boldExtraKerning) };
    const juce::Font regular { fromData (BinaryData::CarlitoRegular_ttf, BinaryData::CarlitoRegular_ttfSize) };
    const juce::Font script { fromData (BinaryData::DancingScriptRegular_otf, BinaryData::DancingScriptRegular_otfSize)
                                  .withExtraKerningFactor (GuiTheme::boldExtraKerning) };

    JUCE_DECLARE_SINGLETON (ThemeFonts, false)
};

JUCE_IMPLEMENT_SINGLETON (ThemeFonts)
} // namespace

namespace GuiTheme
{
juce::Font calibriFont()        { return ThemeFonts::getInstance()->regular; }
juce::Font calibriFontBold()    { return ThemeFonts::getInstance()->bold; }
juce::Font scriptFont()         { return ThemeFonts::getInstance()->script; }
} // namespace GuiTheme
