// Writes the plug-in window as PNG files, to look at what is drawn:
//   qv_window_screenshots <folder>
// Both finishes at scale 1 and 2, the normal one at 1.25 (where positions fall
// between pixels) and with every knob's value showing, and scale 1 with every
// panel shown.
#include "EditorHarness.h"
#include "MessageLoop.h"
#include "Screenshot.h"
#include "XErrorHandler.h"

#include <iostream>

int main (int argc, char** argv)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "screenshots");
    folder.createDirectory();

    qvtest::installQuietXErrorHandler();
    juce::ScopedJuceInitialiser_GUI framework;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    qvtest::EditorHarness window (false);
    int failures = 0;

    const auto save = [&] (const juce::String& name)
    {
        qvtest::pumpMessages (20);
        const auto file = folder.getChildFile (name + ".png");
        const auto ok = qvtest::saveScreenshot (window.editor(), file);
        std::cout << (ok ? "wrote " : "could not write ") << file.getFullPathName() << std::endl;
        failures += ok ? 0 : 1;
    };

    window.setValue (ParamData::hintsVisible, false);

    for (auto limited : { false, true })
    {
        window.setValue (ParamData::limitedEdition, limited);

        for (auto scale : { 1.0, 2.0 })
        {
            window.setValue (ParamData::scaleFactor, scale);
            save (juce::String (limited ? "limited" : "normal") + "-scale" + juce::String ((int) scale));
        }
    }

    window.setValue (ParamData::limitedEdition, false);
    window.setValue (ParamData::scaleFactor, 1.25);
    save ("normal-scale1.25");

    // What the chart shows while it points at every band: all six value read-outs.
    window.setValue (ParamData::mouseOverParam, 0x2 | 0x4 | 0x10 | 0x20 | 0x80 | 0x200);
    save ("values-scale1.25");
    window.setValue (ParamData::mouseOverParam, 0x80000);

    window.setValue (ParamData::scaleFactor, 1.0);
    window.setValue (ParamData::snapshotVisible, true);
    window.setValue (ParamData::analyserOnOff, true);
    window.setValue (ParamData::analyserHeight, 2);
    window.setValue (ParamData::hintsVisible, true);
    save ("all-panels-scale1");

    return failures;
}
