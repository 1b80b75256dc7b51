// Writes the plug-in window as PNG files, to look at what is drawn:
//   qv_window_screenshots <folder>
// Both finishes at scale 1 and 2, the normal one at 1.25 (where positions fall
// between pixels) and with every knob's value showing, and scale 1 with every
// panel shown; then the EQ chart at scales 1 and 2: idle, with a band pointed at
// and pressed (its value box showing), and while a band is auditioned. Then the
// front panel's hardware controls away from their defaults (switches moved, a
// filter off, meters lit, the pointer over the window) at scales 1 and 2 and in
// both finishes, with close-ups of its parts on a screen of three times the
// pixel density. Last the analyser with live spectra and its cursor read-out
// under the chart at scales 1, 1.25 and 2 (and at 1 on a screen of 1.25 pixels
// per unit), the analyser settings window at scales 1 and 2; and the snapshot
// settings window, every other toggle on, at every scale from 0.5 to 2.
#include "EditorHarness.h"
#include "gui/analyser/HRN_FFT_SettingsComponent.h"
#include "gui/editor/SettingsComponent.h"
#include "MessageLoop.h"
#include "ParkedPointer.h"
#include "Screenshot.h"
#include "XErrorHandler.h"

#include <iostream>

int main (int argc, char** argv)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "screenshots");
    folder.createDirectory();

    qvtest::installQuietXErrorHandler();
    qvtest::parkPointerAwayFromTestWindows();
    juce::ScopedJuceInitialiser_GUI framework;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    qvtest::EditorHarness window;   // on the desktop, so the chart's fades run
    int failures = 0;

    // Values that arrive together reach the window at its next display refresh:
    // a picture is taken once a refresh has passed.
    int refreshes = 0;
    juce::VBlankAttachment refreshCounter (&window.editor(), [&refreshes] { ++refreshes; });

    const auto save = [&] (const juce::String& name)
    {
        qvtest::pumpMessages (20);
        const auto seen = refreshes;
        qvtest::pumpUntil ([&] { return refreshes > seen + 1; });
        const auto file = folder.getChildFile (name + ".png");
        const auto ok = qvtest::saveScreenshot (window.editor(), file);
        std::cout << (ok ? "wrote " : "could not write ") << file.getFullPathName() << std::endl;
        failures += ok ? 0 : 1;
    };

    // A new window as it opens, hint bar included.
    save ("new-window-scale1");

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

    // The hardware controls away from their defaults.

    for (auto [id, value] : { std::pair { ParamData::engage, 0.0f }, { ParamData::loHz, 2.0f }, { ParamData::hiBoostKHz, 9.0f },
                              { ParamData::hiCutKHz, 1.0f }, { ParamData::hpfEngage, 1.0f }, { ParamData::hpfSlope, 1.0f },
                              { ParamData::hpfFrequency, 100.0f }, { ParamData::lpfEngage, 0.0f }, { ParamData::lpfFrequency, 6000.0f },
                              { ParamData::thd, 65.0f }, { ParamData::makeup, -4.0f } })
        window.registry().setParamValue (nullptr, id, value);

    for (auto [id, level] : { std::pair { ParamData::hardwareInLevelL, 21.5 }, { ParamData::hardwareInLevelR, 12.0 },
                              { ParamData::hardwareOutLevelL, 30.0 }, { ParamData::hardwareOutLevelR, -3.0 } })
        window.setValue (id, level);

    window.setValue (ParamData::mouseOverEditor, true);

    for (auto limited : { false, true })
    {
        window.setValue (ParamData::limitedEdition, limited);

        for (auto scale : { 1.0, 2.0 })
        {
            window.setValue (ParamData::scaleFactor, scale);
            save (juce::String (limited ? "limited" : "normal") + "-controls-scale" + juce::String ((int) scale));
        }
    }

    window.setValue (ParamData::limitedEdition, false);
    window.setValue (ParamData::scaleFactor, 1.0);

    // The value read-outs of the faders and the filter knobs, as the chart shows them.
    window.setValue (ParamData::mouseOverParam, 0x400 | 0x4000 | 0x10000 | 0x20000);
    save ("controls-values-scale1");
    window.setValue (ParamData::mouseOverParam, 0x80000);

    // Close-ups at three times the pixel density: switches, ENGAGE, meters, faders and filters.
    struct Detail { const char* name; juce::Rectangle<int> area; };
    const Detail details[] = {
        { "detail-left", { 0, 25, 360, 197 } },
        { "detail-switches", { 520, 150, 330, 72 } },
        { "detail-right", { 990, 25, 342, 197 } },
    };

    for (auto& detail : details)
    {
        qvtest::pumpMessages (20);
        const auto file = folder.getChildFile (juce::String (detail.name) + ".png");
        const auto ok = qvtest::saveScreenshot (window.editor(), detail.area, file, 3.0f);
        std::cout << (ok ? "wrote " : "could not write ") << file.getFullPathName() << std::endl;
        failures += ok ? 0 : 1;
    }

    window.setValue (ParamData::mouseOverEditor, false);
    window.setValue (ParamData::scaleFactor, 1.0);
    window.setValue (ParamData::snapshotVisible, true);
    window.setValue (ParamData::analyserOnOff, true);
    window.setValue (ParamData::analyserHeight, 2);
    window.setValue (ParamData::hintsVisible, true);
    window.setValue (ParamData::hintDescription, "<b>LO BOOST:</b> Simultaneously boost and attenuate");
    window.registry().setParamValue (nullptr, ParamData::snapshot, 11.0f);
    save ("all-panels-scale1");

    window.setValue (ParamData::scaleFactor, 2.0);
    qvtest::pumpMessages (400);   // the chart's curves fade in again at a new scale
    save ("all-panels-scale2");
    window.setValue (ParamData::scaleFactor, 1.0);

    // The chart with every band moved away from its default, the mouse over the window.
    auto& registry = window.registry();
    const std::pair<int, float> settings[] = { { ParamData::hpfEngage, 1.0f }, { ParamData::hpfFrequency, 80.0f },
                                               { ParamData::lpfEngage, 1.0f }, { ParamData::lpfSlope, 1.0f },
                                               { ParamData::lpfFrequency, 12000.0f }, { ParamData::loBoost, 6.0f },
                                               { ParamData::loCut, 3.0f }, { ParamData::loHz, 2.0f },
                                               { ParamData::hiBoost, 5.0f }, { ParamData::hiBoostKHz, 4.0f },
                                               { ParamData::hiBoostCurve, 4.0f }, { ParamData::hiCut, 4.0f },
                                               { ParamData::hiCutKHz, 1.0f } };

    for (auto [id, value] : settings)
        registry.setParamValue (nullptr, id, value);

    window.setValue (ParamData::snapshotVisible, false);
    window.setValue (ParamData::analyserHeight, 1);
    window.setValue (ParamData::mouseOverEditor, true);

    const auto settle = [] { qvtest::pumpMessages (400); };   // lets the chart's fades end

    // The window's own pixels around a band's handle and value box.
    const auto saveCloseUp = [&] (const juce::String& name, int band)
    {
        auto& editor = window.editor();
        const auto* handle = editor.chartView.chartPanel.getHandle (band);
        const auto centre = editor.getLocalPoint (&editor.chartView.chartPanel, handle->bounds.getCentre()).roundToInt();
        const auto reach = juce::roundToInt (110 * editor.getScale());
        const auto file = folder.getChildFile (name + ".png");
        const auto ok = qvtest::saveScreenshot (editor, juce::Rectangle<int> (2 * reach, 2 * reach).withCentre (centre), file, 1.0f);
        std::cout << (ok ? "wrote " : "could not write ") << file.getFullPathName() << std::endl;
        failures += ok ? 0 : 1;
    };

    for (auto scale : { 1.0, 2.0 })
    {
        const auto suffix = "-scale" + juce::String ((int) scale);
        window.setValue (ParamData::scaleFactor, scale);
        window.setValue (ParamData::mouseOverFilter, (int) ParamData::noHandle);
        window.setValue (ParamData::mouseDragFilter, (int) ParamData::noHandle);
        settle();
        save ("chart" + suffix);

        window.setValue (ParamData::mouseOverFilter, (int) ParamData::hiBoostHandle);
        window.setValue (ParamData::mouseDragFilter, (int) ParamData::hiBoostHandle);
        settle();
        save ("chart-hi-boost-pressed" + suffix);
        saveCloseUp ("chart-hi-boost-close-up" + suffix, ParamData::hiBoostHandle);

        window.setValue (ParamData::mouseOverFilter, (int) ParamData::loCutHandle);
        window.setValue (ParamData::mouseDragFilter, (int) ParamData::noHandle);
        settle();
        save ("chart-lo-cut-hovered" + suffix);
        saveCloseUp ("chart-lo-cut-close-up" + suffix, ParamData::loCutHandle);

        window.setValue (ParamData::auditingOption, true);
        window.setValue (ParamData::filterAudition, (int) ParamData::auditionHiBoost);
        settle();
        save ("chart-audition-hi-boost" + suffix);
        window.setValue (ParamData::filterAudition, (int) ParamData::auditionNone);
        window.setValue (ParamData::auditingOption, false);
    }

    // The analyser with live spectra: three tones over quiet noise, output
    // shown with the input, and the cursor read-out over the chart.
    auto& processor = window.processor();
    auto& view = window.editor().chartView.analyserView;
    processor.prepareToPlay (48000.0, 512);
    window.setValue (ParamData::hintsVisible, false);
    window.setValue (ParamData::snapshotVisible, false);
    window.setValue (ParamData::analyserResolution, 10);
    window.setValue (ParamData::mouseOverChart, true);

    juce::Random noise (7);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    long position = 0;

    for (auto scale : { 1.0, 1.25, 2.0 })
    {
        window.setValue (ParamData::scaleFactor, scale);
        window.setValue (ParamData::chartCursorXYCoord, juce::Array<juce::var> { 500.0 * scale, 120.0 * scale });

        for (int refresh = 0; refresh < 90; ++refresh)
        {
            for (int b = 0; b < 2; ++b)
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 512; ++i)
                    {
                        const auto t = (double) (position + i) / 48000.0;
                        const auto tones = 0.3 * std::sin (juce::MathConstants<double>::twoPi * 100.0 * t)
                                         + 0.1 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * t)
                                         + 0.03 * std::sin (juce::MathConstants<double>::twoPi * 8000.0 * t);
                        block.setSample (c, i, (float) tones + 0.002f * (noise.nextFloat() - 0.5f));
                    }

                processor.processBlock (block, midi);
                position += 512;
            }

            qvtest::pumpMessages (16);
            view.refreshFromEngine();
        }

        window.setValue (ParamData::mouseOverChart, true);
        save ("analyser-scale" + juce::String (scale));

        // At scale 1 also on a screen of 1.25 pixels per unit, where the chart's
        // top falls half-way between two screen pixels.
        if (scale == 1.0)
        {
            const auto file = folder.getChildFile ("analyser-scale1-on-a-1.25-screen.png");
            const auto ok = qvtest::saveScreenshot (window.editor(), file, 1.25f);
            std::cout << (ok ? "wrote " : "could not write ") << file.getFullPathName() << std::endl;
            failures += ok ? 0 : 1;
        }
    }

    window.setValue (ParamData::analyserFreeze, true);

    for (auto scale : { 1.0, 2.0 })
    {
        window.setValue (ParamData::scaleFactor, scale);
        HRN_FFT_SettingsComponent settings (window.registry());
        settings.speedKnob.valueLabel.setVisible (true);
        qvtest::pumpMessages (20);
        const auto file = folder.getChildFile ("analyser-settings-scale" + juce::String ((int) scale) + ".png");
        const auto ok = qvtest::saveScreenshot (settings, file);
        std::cout << (ok ? "wrote " : "could not write ") << file.getFullPathName() << std::endl;
        failures += ok ? 0 : 1;
    }

    // The snapshot settings window's content at every scale the window can take:
    // the menu's four and the corner's ends, every other toggle on.
    for (int i = 0; i < SettingsComponent::numToggles; ++i)
        window.setValue (ParamData::snapshotEngage + i, i % 2 == 0);

    for (auto scale : { 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f })
    {
        SettingsComponent settings (window.registry());
        settings.setSize (juce::roundToInt (300.0f * scale), juce::roundToInt (600.0f * scale));
        const auto file = folder.getChildFile ("snapshot-settings-scale" + juce::String (scale) + ".png");
        const auto ok = qvtest::saveScreenshot (settings, file);
        std::cout << (ok ? "wrote " : "could not write ") << file.getFullPathName() << std::endl;
        failures += ok ? 0 : 1;
    }

    return failures;
}
