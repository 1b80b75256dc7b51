#include "dsp/HrnThd.h"

namespace
{
    constexpr float tableMinimum = -20.0f;
    constexpr float tableMaximum = 20.0f;
    constexpr size_t tablePoints = 8192;

    // The two halves of the push-pull stage, evaluated in single precision in
    // exactly this order (add, divide, add, multiply, exp, add 1, log, multiply).
    float tubeA (float v)
    {
        return 0.5f * std::log (1.0f + std::exp (84.0f * ((v + 0.798f) / 44.429718f + 0.04719207f)));
    }

    float tubeB (float v)
    {
        return 0.46153846f * std::log (1.0f + std::exp (87.36f * ((v + 0.168f) / 42.845097f + 0.04240882f)));
    }
}

HrnThdCurve::HrnThdCurve()
    : tube1 (tubeA, tableMinimum, tableMaximum, tablePoints),
      tube2 (tubeB, tableMinimum, tableMaximum, tablePoints)
{
    offset = tube1.processSampleUnchecked (0.0f) - tube2.processSampleUnchecked (0.0f);
}

const HrnThdCurve& HrnThdCurve::get()
{
    // Built once under the runtime's thread-safe static initialisation, kept
    // until the process ends.
    static const HrnThdCurve curve;
    return curve;
}
