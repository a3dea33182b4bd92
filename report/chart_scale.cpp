/*
 * Picks round axis scales and places values on an axis with integer rounding.
 */
#include "report/chart_scale.h"

#include <initializer_list>

namespace kv {

ChartScale chartScale(long long largest, int maxSteps) {
    if (largest <= 0)
        return {};
    for (long long power = 1;; power *= 10) {
        for (const long long step : {power, 2 * power, 5 * power}) {
            // With largest 37 and 4 steps: 1, 2 and 5 fall short, 10 gives 40 >= 37, so the top is
            // 40 in steps of 10.
            if (step * maxSteps >= largest)
                return {(largest + step - 1) / step * step, step};
        }
    }
}

int scaled(long long value, long long top, int length) {
    if (top <= 0)
        return 0;
    return static_cast<int>((value * length * 2 + top) / (top * 2));
}

} // namespace kv
