// Order statistics the benchmark programs report.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The value below which `share` (0 to 1) of the values lie: the median at
// 0.5. The values must not be empty.
inline double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    return values[index];
}
