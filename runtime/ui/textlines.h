// Lines of text in boxes laid out for the classic face.
//
// The layouts size their captions and boxes for a face whose line is as
// tall as its characters (the 9-point Chinese face: 12-pixel characters on
// 12- to 13-pixel lines). The face that stands in for it here draws the same
// characters on a line almost half as tall again (Noto Sans CJK: 17 pixels
// at 9 points), so a caption of several lines set at the face's own line
// spacing overruns a box made for the classic lines. Text of several lines
// (a vertical caption, a wrapped remark) is therefore set one line every
// textLinePitch: the height of the characters' ink and a quarter, never
// more than the face's own spacing. A single line keeps the face's line,
// centred on its characters (datawindow_paint.h).
//
// A caption (a DataWindow text object, a grid's heading) takes the whole of
// its box: the classic boxes are exactly as wide as their characters. What
// a column or computed field shows keeps two pixels from either side.
//
// The DataWindow painter draws by these rules and the layout check of the
// tests measures by them.
#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace rt::ui {

// How far apart the lines of a text of several lines are set, in pixels.
inline int textLinePitch(const QFontMetrics& fm)
{
    const int ink = fm.tightBoundingRect(QStringLiteral("国")).height();
    return std::max(1, std::min(fm.lineSpacing(), int(std::ceil(ink * 1.25))));
}

// Where an object's text goes within its rectangle.
inline QRect textArea(const QRect& rect, bool caption) { return caption ? rect : rect.adjusted(2, 0, -2, 0); }

// The lines a text is drawn in: its own lines, each broken where it is
// wider than `width` when `wrap` (at a blank, else anywhere).
inline QStringList textLines(const QFont& font, const QString& text, int width, bool wrap)
{
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (!wrap || paragraph.isEmpty()) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1, width));
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

}  // namespace rt::ui
