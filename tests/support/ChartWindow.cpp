/*
 * Builds a chart on a plug-in instance's registry and places it in a plain holder component,
 * optionally on the desktop. The chart reads its time from now, so fades move on when advanceFades
 * changes it. After closeChart the processor and holder remain, but calls that reach into the
 * chart are no longer valid.
 */
#include "ChartWindow.h"
#include "MessageLoop.h"

namespace qvtest
{
ChartWindow::ChartWindow (Axes a, bool onDesktop)
    : axes (a), instance (std::make_unique<HRNqPluginInstance>())
{
    // The lambda captures this, so the chart must not outlive the fixture.
    chart = std::make_unique<ChartPanel> (registry(), [this] { return now; });
    chart->setChartFrequencyRange (axes.frequency);
    chart->setChartGainRange (axes.gain);

    holder.setBounds (0, 0, axes.width, axes.height);
    holder.addAndMakeVisible (*chart);
    chart->setBounds (holder.getLocalBounds());

    if (onDesktop)
    {
        holder.addToDesktop (0);
        holder.setVisible (true);
        pumpUntil ([this] { return holder.isShowing(); }, 2000);
        pumpMessages (30);
    }
}

ChartWindow::~ChartWindow()
{
    closeChart();

    if (holder.isOnDesktop())
        holder.removeFromDesktop();
}

void ChartWindow::closeChart()
{
    chart.reset();
}

ChartHandle& ChartWindow::handle (int band)
{
    auto* h = chart->getHandle (band);
    jassert (h != nullptr);
    return *h;
}

float ChartWindow::xOf (double hz) const
{
    // The axis is logarithmic, so hz must be above 0. With the default axes 1 kHz gives 1200 * 2 /
    // 4 = 600.
    return (float) ((double) axes.width * std::log10 (hz / (double) axes.frequency.getStart())
                    / std::log10 ((double) axes.frequency.getEnd() / (double) axes.frequency.getStart()));
}

float ChartWindow::yOf (double db) const
{
    // Rows count downwards from the highest gain: +6 dB gives (20 - 6) * 400 / 40 = 140.
    return (float) (((double) axes.gain.getEnd() - db) * (double) axes.height / (double) axes.gain.getLength());
}

void ChartWindow::advanceFades (double ms)
{
    // The clock moves first, so both refreshes see the new time.
    now += ms;
    chart->root.pump.refresh();
    chart->auditionNode->pump.refresh();
}

void ChartWindow::displayRefresh()
{
    chart->root.refreshFromDisplay();
}
} // namespace qvtest
