#pragma once

// How the export's warnings put numbers in words an architect reads.

#include <cmath>
#include <cstdio>
#include <string>

namespace bgexport {

// Millimetres below a decimetre ("13 mm"), else metres to the centimetre
// ("0.90 m").
inline std::string lengthText(double metres)
{
    char text[64];
    if (std::fabs(metres) < 0.1)
        std::snprintf(text, sizeof text, "%.0f mm", metres * 1000.0);
    else
        std::snprintf(text, sizeof text, "%.2f m", metres);
    return text;
}

} // namespace bgexport
