#pragma once
// For the drawing tests: how two pictures of a widget differ.

#include <QImage>

namespace TestPixels {

// How many pixels differ; -1 when the sizes do.
inline int DifferentPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

} // namespace TestPixels
