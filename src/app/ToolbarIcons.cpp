/*
 * Paints the toolbar images at run time. draw() makes a transparent square pixmap and scales the
 * painter so that a 32-unit design grid fills it. It then lays the tile in the kind's colour from
 * tileColour() and drawTile(), and the kind's glyph on top. The glyph functions rely on that scale
 * and on the tile already being there, and set their own pen and brush. MakeToolbarIcon() collects
 * three sizes of the same drawing into one QIcon.
 */
#include "ToolbarIcons.h"
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The base colour of a kind's tile; drawTile() derives its gradient and outline from it. Gray is
// returned only for a value outside the listed enumerators.
QColor tileColour(ToolbarIcon kind)
{
    switch (kind) {
    case ToolbarIcon::Navigation: return QColor(0x2b, 0x6c, 0xc4);
    case ToolbarIcon::Goods: return QColor(0xd9, 0x7a, 0x1e);
    case ToolbarIcon::Cout: return QColor(0x2f, 0x9a, 0x4c);
    case ToolbarIcon::KeTi: return QColor(0x4a, 0x60, 0x7a);
    case ToolbarIcon::Query: return QColor(0x7b, 0x4f, 0xb0);
    case ToolbarIcon::Help: return QColor(0x17, 0x94, 0x9a);
    case ToolbarIcon::Quit: return QColor(0xc6, 0x3a, 0x32);
    }
    return Qt::gray;
}

void drawTile(QPainter &p, const QColor &base)
{
    QLinearGradient g(0, 1, 0, 31);
    g.setColorAt(0, base.lighter(135));
    g.setColorAt(1, base.darker(115));
    p.setPen(QPen(base.darker(150), 1));
    p.setBrush(g);
    // The rectangle runs from 1.5 to 30.5, so at 32 pixels the one-unit outline covers whole
    // pixels and stays inside the pixmap.
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
}

// A quotation sheet with its lines and a total mark.
void drawNavigation(QPainter &p)
{
    QPainterPath sheet;
    sheet.moveTo(9, 6);
    sheet.lineTo(19, 6);
    sheet.lineTo(24, 11);
    sheet.lineTo(24, 26);
    sheet.lineTo(9, 26);
    sheet.closeSubpath();
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawPath(sheet);
    p.setPen(QPen(QColor(0x2b, 0x6c, 0xc4), 1.6));
    for (int y : {12, 16, 20})
        p.drawLine(QPointF(12, y), QPointF(21, y));
    p.drawLine(QPointF(16, 23), QPointF(21, 23));
}

// A packed carton seen from above the corner.
void drawGoods(QPainter &p)
{
    // Three faces share the front corner. Their fills grow more opaque from top (60) to left (110)
    // to right (170), so the faces read as differently lit.
    const QPointF top(16, 6), right(26, 11), front(16, 16), left(6, 11);
    const QPointF rightDown(26, 22), frontDown(16, 27), leftDown(6, 22);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawPolygon(QPolygonF({top, right, front, left}));
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawPolygon(QPolygonF({left, front, frontDown, leftDown}));
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawPolygon(QPolygonF({front, right, rightDown, frontDown}));
}

// Two business partners.
void drawCout(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QPointF(20.5, 11), 3.6, 3.6);
    // Qt angles count sixteenths of a degree, so 180 * 16 is a half turn and the chord is the
    // upper half of the circle. The figure behind is drawn first and fainter so that the front one
    // covers it.
    p.drawChord(QRectF(13.5, 16, 14, 14), 0, 180 * 16);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12.5, 12.5), 4.2, 4.2);
    p.drawChord(QRectF(4.5, 18.5, 16, 16), 0, 180 * 16);
}

// A switchgear cabinet: housing, door split, breaker window and handle.
void drawKeTi(QPainter &p)
{
    p.setPen(QPen(Qt::white, 1.8));
    p.setBrush(QColor(255, 255, 255, 50));
    p.drawRect(QRectF(9, 5, 14, 22));
    p.drawLine(QPointF(9, 14), QPointF(23, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(12, 8, 8, 3.5));
    p.drawRect(QRectF(19, 18, 2, 5));
    p.drawRect(QRectF(8, 27, 3, 1.5));
    p.drawRect(QRectF(21, 27, 3, 1.5));
}

void drawQuery(QPainter &p)
{
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QPointF(14, 14), 6.5, 6.5);
    p.drawLine(QPointF(19, 19), QPointF(25, 25));
}

void drawHelp(QPainter &p)
{
    p.setPen(QPen(Qt::white, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 10, 10);
    // The pixel size is in grid units because the painter is scaled, so the question mark grows
    // with the icon.
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(15);
    p.setFont(f);
    p.drawText(QRectF(6, 6, 20, 20), Qt::AlignCenter, "?");
}

void drawQuit(QPainter &p)
{
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The arc starts at 120 degrees and runs 300 degrees counter-clockwise to 60, leaving a gap at
    // the top for the line drawn below.
    p.drawArc(QRectF(8, 9, 16, 16), 120 * 16, 300 * 16);
    p.drawLine(QPointF(16, 6), QPointF(16, 16));
}

QPixmap draw(ToolbarIcon kind, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A factor of size / 32 maps the grid onto the pixmap: 0.5 at 16 pixels, 2 at 64.
    p.scale(size / 32.0, size / 32.0);
    drawTile(p, tileColour(kind));
    switch (kind) {
    case ToolbarIcon::Navigation: drawNavigation(p); break;
    case ToolbarIcon::Goods: drawGoods(p); break;
    case ToolbarIcon::Cout: drawCout(p); break;
    case ToolbarIcon::KeTi: drawKeTi(p); break;
    case ToolbarIcon::Query: drawQuery(p); break;
    case ToolbarIcon::Help: drawHelp(p); break;
    case ToolbarIcon::Quit: drawQuit(p); break;
    }
    return pixmap;
}

} // namespace

QIcon MakeToolbarIcon(ToolbarIcon kind)
{
    QIcon icon;
    // QIcon picks among its pixmaps by the size asked for, so these three sizes are drawn at their
    // own resolution rather than scaled from one bitmap.
    for (int size : {16, 32, 64})
        icon.addPixmap(draw(kind, size));
    return icon;
}
