// Draws the pictures of the program: the splash (Logo.bmp), the About banner
// (About.bmp), the login banner (Login.bmp) and the desktop icons of Zantor
// and Basekeep at the hicolor theme's sizes. Not part of the build; run it by
// hand after changing a picture and keep the files it writes:
//
//   g++ -std=c++17 -fPIC make_images.cpp -o /tmp/make_images \
//       $(pkg-config --cflags --libs Qt5Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/make_images .. ../../icons
//
// Needs the Noto CJK fonts (Debian: fonts-noto-cjk).
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

// The four theme colours shared by the splash and banners (through drawBackground) and by the icon
// square in appIcon, which repeats the same three gradient stops, so changing one of them changes
// every picture and icon at once.
const QColor Navy(0x0d, 0x2c, 0x54);
const QColor Steel(0x1f, 0x5f, 0x9e);
const QColor Teal(0x22, 0x8f, 0xa8);
const QColor Accent(0xf2, 0xb1, 0x34);
// Busbar phase colours as painted on switchgear: L1 yellow, L2 green, L3 red.
const QColor Phase[3] = {QColor(0xf5, 0xc5, 0x18), QColor(0x3d, 0xb0, 0x4f), QColor(0xe0, 0x3c, 0x31)};

// Pixel size rather than point size keeps each caption the same number of pixels on the image
// whatever the screen's resolution; if the family is not installed, Qt picks a substitute font and
// the pictures come out different.
QFont cjk(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Paints three layers, each over the last: the diagonal gradient, a translucent white radial glow
// and a grid of nearly transparent lines. For the 488×300 splash, the glow is centred at x = 488 −
// 0.55 × 300 = 323, y = 150, with a radius of 240.
void drawBackground(QPainter &p, const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, Navy);
    g.setColorAt(0.6, Steel);
    g.setColorAt(1, Teal);
    p.fillRect(r, g);
    // A faint glow behind the cabinet and a thin grid: a drawing office look.
    QRadialGradient glow(r.right() - r.height() * 0.55, r.center().y(), r.height() * 0.8);
    glow.setColorAt(0, QColor(255, 255, 255, 45));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(r, glow);
    p.setPen(QPen(QColor(255, 255, 255, 14), 1));
    // The grid starts at the left and top edges and steps 16 pixels, so a line never lands on the
    // right or bottom edge itself.
    for (qreal x = r.left(); x < r.right(); x += 16)
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    for (qreal y = r.top(); y < r.bottom(); y += 16)
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
}

// A draw-out switchgear panel: busbar chamber with three phases on top,
// instrument compartment with two meters, the breaker compartment with a
// withdrawable breaker, and the cable compartment below.
void drawCabinet(QPainter &p, const QRectF &c)
{
    // Every length is a fraction of the cabinet rectangle, so one drawing serves the splash's
    // 96×190 cabinet and a 32-pixel icon's 12.8×21.8 one. The qMax floors keep pens visible when
    // small: the frame pen is 96/70 ≈ 1.37 on the splash but 1.2 on the icon.
    const qreal w = c.width(), h = c.height();
    const QPen frame(QColor(255, 255, 255, 230), qMax(1.2, w / 70));
    p.setRenderHint(QPainter::Antialiasing);

    // Shadow and housing.
    p.setPen(Qt::NoPen);
    // The shadow is the housing rectangle moved right by 4% of the width and down by 2% of the
    // height, drawn first so that the housing covers all of it except the offset strip.
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRect(c.translated(w * 0.04, h * 0.02));
    QLinearGradient body(c.topLeft(), c.topRight());
    body.setColorAt(0, QColor(0xe8, 0xec, 0xf0));
    body.setColorAt(1, QColor(0xb9, 0xc4, 0xcf));
    p.setBrush(body);
    p.setPen(frame);
    p.drawRect(c);

    // Compartments stack from the top: 14%, 22% and 38% of the height, with the cable compartment
    // taking the remaining 26%. For h = 190 that gives 26.6, 41.8, 72.2 and 49.4 pixels.
    const qreal busH = h * 0.14, instH = h * 0.22, brkH = h * 0.38;
    const QRectF bus(c.left(), c.top(), w, busH);
    const QRectF inst(c.left(), bus.bottom(), w, instH);
    const QRectF brk(c.left(), inst.bottom(), w, brkH);
    const QRectF cable(c.left(), brk.bottom(), w, c.bottom() - brk.bottom());
    p.setPen(QPen(QColor(0x50, 0x60, 0x70), qMax(1.0, w / 90)));
    p.setBrush(Qt::NoBrush);
    // The outlines are inset by 5% of the width and 1.2% of the height so they do not merge with
    // the housing frame; the busbar chamber gets no outline.
    for (const QRectF &r : {inst, brk, cable})
        p.drawRect(r.adjusted(w * 0.05, h * 0.012, -w * 0.05, -h * 0.012));

    // Busbars run through the top chamber and leave the housing at both sides.
    for (int i = 0; i < 3; ++i) {
        // The three phases sit at 28%, 50% and 72% of the chamber height. Each line runs 18% of
        // the width past both sides of the housing, and the flat caps keep those ends square.
        const qreal y = bus.top() + busH * (0.28 + 0.22 * i);
        p.setPen(QPen(Phase[i], qMax(2.0, h * 0.018), Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(c.left() - w * 0.18, y), QPointF(c.right() + w * 0.18, y));
    }

    // Instrument compartment: two round meters and indicator lamps.
    p.setPen(QPen(QColor(0x30, 0x3a, 0x44), qMax(1.0, w / 110)));
    // The two meters are centred at 30% and 60% of the width. Their radius is limited by both the
    // width and the compartment height, so they still fit a short compartment. A needle is drawn
    // from the centre towards the upper right.
    for (int i = 0; i < 2; ++i) {
        const QPointF centre(inst.left() + w * (0.3 + 0.3 * i), inst.center().y() - instH * 0.08);
        const qreal rad = qMin(w * 0.11, instH * 0.3);
        p.setBrush(Qt::white);
        p.drawEllipse(centre, rad, rad);
        p.drawLine(centre, centre + QPointF(rad * 0.6, -rad * 0.55));
    }
    // Three lamps, one per phase colour, sit at 30%, 50% and 70% of the width near the bottom of
    // the instrument compartment.
    for (int i = 0; i < 3; ++i) {
        p.setBrush(Phase[i]);
        p.drawEllipse(QPointF(inst.left() + w * (0.3 + 0.2 * i), inst.bottom() - instH * 0.2), w * 0.035, w * 0.035);
    }

    // Withdrawable breaker: body, contact arms towards the busbars, handle.
    const QRectF breaker(brk.left() + w * 0.2, brk.top() + brkH * 0.18, w * 0.6, brkH * 0.64);
    p.setBrush(QColor(0x3a, 0x4a, 0x5a));
    p.setPen(QPen(QColor(0x20, 0x28, 0x30), 1));
    p.drawRoundedRect(breaker, w * 0.03, w * 0.03);
    p.setPen(QPen(QColor(0xd0, 0x95, 0x40), qMax(1.5, w / 60), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        const qreal x = breaker.left() + breaker.width() * (0.25 + 0.25 * i);
        p.drawLine(QPointF(x, breaker.top()), QPointF(x, breaker.top() - brkH * 0.12));
    }
    // A centred accent handle, then a green lamp and a red lamp near the breaker's upper corners.
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawRect(QRectF(breaker.center().x() - w * 0.12, breaker.center().y() - brkH * 0.05, w * 0.24, brkH * 0.1));
    p.setBrush(QColor(0x2e, 0xa0, 0x55));
    p.drawEllipse(QPointF(breaker.left() + w * 0.1, breaker.top() + brkH * 0.14), w * 0.03, w * 0.03);
    p.setBrush(QColor(0xd8, 0x3a, 0x2e));
    p.drawEllipse(QPointF(breaker.right() - w * 0.1, breaker.top() + brkH * 0.14), w * 0.03, w * 0.03);

    // Cable compartment: three cable ends and ventilation slots.
    p.setPen(QPen(QColor(0x30, 0x3a, 0x44), qMax(1.2, w / 80), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        const qreal x = cable.left() + w * (0.3 + 0.2 * i);
        p.drawLine(QPointF(x, cable.top() + cable.height() * 0.15), QPointF(x, cable.bottom() - cable.height() * 0.1));
    }
    p.setPen(QPen(QColor(0x70, 0x80, 0x90), 1));
    for (int i = 0; i < 4; ++i) {
        const qreal y = cable.top() + cable.height() * (0.25 + 0.15 * i);
        p.drawLine(QPointF(cable.left() + w * 0.1, y), QPointF(cable.left() + w * 0.2, y));
        p.drawLine(QPointF(cable.right() - w * 0.2, y), QPointF(cable.right() - w * 0.1, y));
    }
    // Plinth.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2a, 0x33, 0x3c));
    // The plinth is 6% wider than the housing and hangs below c.bottom(), outside the rectangle
    // passed in. Callers leave room for it: the splash's cabinet ends at 248 of its 300 rows.
    p.drawRect(QRectF(c.left() - w * 0.03, c.bottom(), w * 1.06, h * 0.035));
}

// A translucent black copy is drawn 1.5 pixels down and right as a shadow. Both passes use the
// same rectangle and flags, so the shadow follows any alignment.
void drawText(QPainter &p, const QRectF &r, const QString &text, const QFont &font, const QColor &colour,
              int flags = Qt::AlignLeft | Qt::AlignVCenter)
{
    p.setFont(font);
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(r.translated(1.5, 1.5), flags, text);
    p.setPen(colour);
    p.drawText(r, flags, text);
}

// The splash has a fixed size and an opaque RGB32 format. The background fills every pixel before
// anything else is drawn.
QImage logo()
{
    QImage img(488, 300, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawBackground(p, img.rect());
    drawCabinet(p, QRectF(338, 58, 96, 190));
    p.setPen(QPen(Accent, 3));
    // An accent rule at y = 160 separates the two-line title above from the smaller subtitle
    // below.
    p.drawLine(QPointF(32, 160), QPointF(120, 160));
    drawText(p, QRectF(30, 58, 300, 48), "Quendal", cjk(40, true), Qt::white);
    drawText(p, QRectF(30, 110, 300, 42), QStringLiteral("报价管理软件"), cjk(30, true), Qt::white);
    drawText(p, QRectF(32, 170, 300, 26), QStringLiteral("电气成套设备报价软件  2.0"), cjk(16, false),
             QColor(0xdd, 0xe8, 0xf5));
    drawText(p, QRectF(32, 236, 300, 20), QStringLiteral("正在启动，请稍候……"), cjk(13, false),
             QColor(0xc8, 0xd8, 0xea));
    drawText(p, QRectF(32, 262, 300, 18), QStringLiteral("© Quendal  版权所有"), cjk(11, false),
             QColor(0xa8, 0xbe, 0xd6));
    return img;
}

// Everything scales with the height. For the 440×120 About banner: the cabinet is 39.6×79.2 at x =
// 440 − 90 = 350, y = 14.4; the text starts at 26.4; the title font is int(25.2) = 25 pixels and
// the subtitle int(15.6) = 15.
QImage banner(int width, int height, const QString &subtitle)
{
    QImage img(width, height, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawBackground(p, img.rect());
    const qreal ch = height * 0.66;
    drawCabinet(p, QRectF(width - height * 0.75, height * 0.12, ch * 0.5, ch));
    const qreal left = height * 0.22;
    drawText(p, QRectF(left, height * 0.14, width * 0.7, height * 0.4),
             QStringLiteral("Quendal 报价管理软件"), cjk(int(height * 0.21), true), Qt::white);
    p.setPen(QPen(Accent, 2));
    p.drawLine(QPointF(left + 2, height * 0.6), QPointF(left + height * 0.7, height * 0.6));
    drawText(p, QRectF(left, height * 0.63, width * 0.7, height * 0.26), subtitle, cjk(int(height * 0.13), false),
             QColor(0xdd, 0xe8, 0xf5));
    return img;
}

// The desktop icon: the panel of the splash on the background's gradient in
// a rounded square. Basekeep's carries a database drum in front of it.
QImage appIcon(int size, bool databaseTool)
{
    // A premultiplied ARGB image filled with transparency, so the corners outside the rounded
    // square stay see-through in the PNG.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    QPainterPath square;
    square.addRoundedRect(r, size * 0.18, size * 0.18);
    // The clip cuts the gradient, the cabinet and the drum at the rounded corners. Clipping is
    // turned off again before the outline is stroked, so the outer half of that stroke is not cut
    // away.
    p.setClipPath(square);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, Navy);
    g.setColorAt(0.6, Steel);
    g.setColorAt(1, Teal);
    p.fillRect(r, g);
    // Below 32 pixels the compartments would be a pixel or less (a 16-pixel icon's cabinet is only
    // 6.4 wide), so small icons get only the housing and three phase squares.
    if (size >= 32)
        drawCabinet(p, QRectF(size * 0.3, size * 0.14, size * 0.4, size * 0.68));
    else {
        // Too small for the compartments: the housing and the three phases.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe8, 0xec, 0xf0));
        p.drawRect(QRectF(size * 0.28, size * 0.16, size * 0.44, size * 0.68));
        for (int i = 0; i < 3; ++i) {
            p.setBrush(Phase[i]);
            p.drawRect(QRectF(size * (0.33 + 0.12 * i), size * 0.22, size * 0.09, size * 0.14));
        }
    }
    if (databaseTool) {
        // The drum is 36% of the icon, placed in the lower right, with a lid ellipse 28% of the
        // drum's height. The body rectangle and bottom ellipse are drawn outlined. An unoutlined
        // rectangle inset by 1 pixel then covers the body's inner top and bottom edges and the
        // upper half of the bottom ellipse, leaving the sides and the curved bottom. The lighter
        // lid goes last, on top.
        const QRectF drum(size * 0.52, size * 0.5, size * 0.36, size * 0.36);
        const qreal lid = drum.height() * 0.28;
        // The outline width is size/48, floored at 1 below 48 pixels; at 256 pixels it is about
        // 5.3.
        p.setPen(QPen(Navy, qMax(1.0, size / 48.0)));
        p.setBrush(Accent);
        p.drawRect(QRectF(drum.left(), drum.top() + lid / 2, drum.width(), drum.height() - lid));
        p.drawEllipse(QRectF(drum.left(), drum.bottom() - lid, drum.width(), lid));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(drum.left() + 1, drum.top() + lid / 2, drum.width() - 2, drum.height() - lid));
        p.setPen(QPen(Navy, qMax(1.0, size / 48.0)));
        p.setBrush(Accent.lighter(120));
        p.drawEllipse(QRectF(drum.left(), drum.top(), drum.width(), lid));
    }
    p.setClipping(false);
    p.setPen(QPen(QColor(255, 255, 255, 70), qMax(1.0, size / 64.0)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(square);
    return img;
}

// Eight sizes times two icons give 16 PNG files under hicolor/NxN/apps. A failed save is reported
// and clears ok, but the remaining files are still written.
bool saveIcons(const QString &iconsDir)
{
    bool ok = true;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(iconsDir).arg(size);
        QDir().mkpath(folder);
        for (const bool tool : {false, true}) {
            const QString path = folder + (tool ? "/org.quendal.Basekeep.png" : "/org.quendal.Zantor.png");
            if (!appIcon(size, tool).save(path, "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                ok = false;
            }
        }
    }
    return ok;
}

// Returns false after printing the path rather than stopping, so main still writes the other
// pictures.
bool save(const QImage &img, const QString &dir, const char *name)
{
    const QString path = dir + "/" + name;
    if (img.save(path, "BMP"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The first argument is the picture folder, defaulting to the current one. Icons are written
    // only when a second argument names the icons folder.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Each save is called before the "&& ok" test, so one failure does not skip the later
    // pictures; any failure makes the exit status 1.
    bool ok = save(logo(), dir, "Logo.bmp");
    ok = save(banner(440, 120, QStringLiteral("电气成套设备报价软件  2.0")), dir, "About.bmp") && ok;
    ok = save(banner(400, 110, QStringLiteral("操作员登录")), dir, "Login.bmp") && ok;
    if (argc > 2)
        ok = saveIcons(QString::fromLocal8Bit(argv[2])) && ok;
    return ok ? 0 : 1;
}
