#pragma once
// The value axis of a report chart: from 0 to a round top in round steps, so that its
// grid lines fall on numbers a reader takes in at a glance.
namespace kv {

struct ChartScale {
    long long top = 1;
    long long step = 1;
    bool operator==(const ChartScale&) const = default;
};

// The least scale that holds largest in at most maxSteps steps of 1, 2 or 5 times a power
// of ten; top is a whole number of steps.
ChartScale chartScale(long long largest, int maxSteps);

// Where value stands on an axis length units long: whole units, rounded, so the same
// figures draw the same chart.
int scaled(long long value, long long top, int length);

} // namespace kv
