// Whether a chart shows a value of one of its line, area or point series:
// the chart view as drawn holds the series' colour within a few pixels of
// where the chart places the value (a line through it or a marker on it).
#pragma once

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QXYSeries>

#include <algorithm>
#include <cstdlib>

namespace testsupport {

inline bool chartShowsPoint(QChartView* view, QAbstractSeries* series, QPointF value)
{
    QColor colour;
    if (auto* area = qobject_cast<QAreaSeries*>(series))
        colour = area->borderColor();
    else if (auto* xy = qobject_cast<QXYSeries*>(series))
        colour = xy->color();
    else
        return false;
    QChart* chart = view->chart();
    const QPoint at = view->mapFromScene(chart->mapToScene(chart->mapToPosition(value, series)));
    const QImage image = view->grab().toImage();
    constexpr int radius = 3;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (!image.rect().contains(p))
                continue;
            const QColor c = image.pixelColor(p);
            if (std::max({std::abs(c.red() - colour.red()), std::abs(c.green() - colour.green()),
                          std::abs(c.blue() - colour.blue())})
                < 24)
                return true;
        }
    return false;
}

}  // namespace testsupport
