#pragma once
// What every benchmark shares: its options, the median of its runs, and a
// platform that needs no display.
#include <QStringList>
#include <algorithm>

// The number after `name` on the command line ("--rows 2000"), else fallback.
inline int BenchOption(const QStringList &args, const char *name, int fallback)
{
    const int i = args.indexOf(QLatin1String(name));
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

template <class Values> double Median(Values values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Windows are built and painted offscreen unless the caller chose a platform.
inline void UseOffscreenUnlessTold()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
