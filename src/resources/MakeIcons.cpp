// daz_make_icons: draws the editor's pictures and writes them as PNG files. The images in
// src/resources/images/ were made with it; run it again after changing a picture:
//     daz_make_icons src/resources/images
// Each picture of the image list is drawn on a 16 x 16 grid (1-pixel lines on half-pixel
// coordinates, so they stay sharp); the program icon is drawn on a 32 x 32 grid and scaled.

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

namespace {

const QColor kInk(0x30, 0x34, 0x3a);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kPaperEdge(0x6b, 0x72, 0x7c);
const QColor kLine(0x9a, 0xa3, 0xad);
const QColor kBlue(0x2f, 0x6f, 0xd0);
const QColor kBlueDark(0x1c, 0x47, 0x8c);
const QColor kBlueLight(0xbf, 0xdb, 0xfa);
const QColor kGreen(0x2e, 0xa0, 0x43);
const QColor kGreenDark(0x1c, 0x6b, 0x2b);
const QColor kRed(0xd9, 0x3a, 0x36);
const QColor kRedDark(0x93, 0x1f, 0x1c);
const QColor kYellow(0xf6, 0xc8, 0x4c);
const QColor kYellowDark(0xb3, 0x80, 0x14);
const QColor kOrange(0xf0, 0x8a, 0x24);
const QColor kGray(0x8c, 0x94, 0x9e);
const QColor kGrayDark(0x4f, 0x56, 0x5e);
const QColor kGrayLight(0xd5, 0xda, 0xe0);

using TPainter = std::function<void(QPainter&)>;

// Round caps reach half the pen width past each end, so a line of width 2 is one unit longer at
// both ends. Callers that place an end close to another shape have to count that in.
QPen Pen(const QColor& color, double width = 1.0) {
    QPen pen(color, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Flat caps stop exactly at the end points and miter joins keep corners square. A one-unit line
// from x 4 to x 11 on a half coordinate therefore fills pixels 4 to 10 and nothing beside them.
QPen FlatPen(const QColor& color, double width = 1.0) {
    QPen pen(color, width);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// A sheet of paper from (x0, y0) to (x1, y1) in pixel edges, with a folded top-right corner.
void Page(QPainter& p, double x0, double y0, double x1, double y1, double fold = 4) {
    QPainterPath page;
    // The half-unit inset puts the one-pixel outline inside the given edges: x0 = 2 draws at 2.5
    // and fills column 2, x1 = 14 draws at 13.5 and fills column 13.
    page.moveTo(x0 + 0.5, y0 + 0.5);
    page.lineTo(x1 - 0.5 - fold, y0 + 0.5);
    page.lineTo(x1 - 0.5, y0 + 0.5 + fold);
    page.lineTo(x1 - 0.5, y1 - 0.5);
    page.lineTo(x0 + 0.5, y1 - 0.5);
    page.closeSubpath();
    p.setPen(FlatPen(kPaperEdge));
    p.setBrush(kPaper);
    p.drawPath(page);
    // This path stays open on purpose. Filling closes it along the diagonal, while the pen draws
    // only the two inner edges of the fold; the diagonal is already there from the page outline.
    QPainterPath corner;
    corner.moveTo(x1 - 0.5 - fold, y0 + 0.5);
    corner.lineTo(x1 - 0.5 - fold, y0 + 0.5 + fold);
    corner.lineTo(x1 - 0.5, y0 + 0.5 + fold);
    p.setBrush(kGrayLight);
    p.drawPath(corner);
}

// Grey text lines on a page: one line every 2 pixels from y, between x0 and x1.
void TextLines(QPainter& p, double x0, double x1, double y, int count,
               const QColor& color = kLine) {
    p.setPen(FlatPen(color));
    for (int i = 0; i < count; ++i) {
        // Every third line ends 2 units early, so the block looks like text with a ragged edge.
        // With a count of 5 that is the third line only; with a count of 1 it is none.
        const double right = (i % 3 == 2) ? x1 - 2 : x1;
        p.drawLine(QPointF(x0, y + 0.5 + 2 * i), QPointF(right, y + 0.5 + 2 * i));
    }
}

// A filled disc with an outline.
void Disc(QPainter& p, QPointF centre, double radius, const QColor& fill, const QColor& edge) {
    // The light spot sits up and left of the centre. The farthest point of the rim is about 1.47
    // radii from it, inside the gradient's 1.6, so the shading runs across the whole disc without
    // a flat band.
    QRadialGradient shade(centre - QPointF(radius / 3, radius / 3), radius * 1.6);
    shade.setColorAt(0, fill.lighter(135));
    shade.setColorAt(1, fill);
    p.setPen(Pen(edge));
    p.setBrush(shade);
    p.drawEllipse(centre, radius, radius);
}

// A magnifying glass whose lens is centred at (cx, cy).
void Magnifier(QPainter& p, double cx, double cy, double r) {
    // The handle goes first, so that the lens drawn after it covers the handle's rounded inner
    // end. For a radius of 4.8 centred at 6.5 the handle runs from about 10 to 14.9 on both axes.
    p.setPen(Pen(kGrayDark, 2.6));
    p.drawLine(QPointF(cx + r * 0.72, cy + r * 0.72), QPointF(cx + r * 1.75, cy + r * 1.75));
    p.setPen(Pen(kInk, 1.3));
    p.setBrush(kBlueLight);
    p.drawEllipse(QPointF(cx, cy), r, r);
    p.setPen(Pen(QColor(255, 255, 255, 220), 1.0));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
    // at 100 and spanning 70 degrees puts the highlight at the upper left of the lens.
    p.drawArc(QRectF(cx - r + 1.6, cy - r + 1.6, 2 * r - 3.2, 2 * r - 3.2), 100 * 16, 70 * 16);
}

// An arrow shaft along path ending in a filled head at its end, pointing along direction angle.
void ArrowHead(QPainter& p, QPointF tip, double angleDegrees, double size, const QColor& fill) {
    // Only the head is drawn here; callers draw the shaft themselves. Because y grows downwards, a
    // positive angle turns clockwise: 0 points right, 90 down, 180 left and -90 up.
    const double a = angleDegrees * std::numbers::pi / 180.0;
    const QPointF dir(std::cos(a), std::sin(a));
    const QPointF normal(-dir.y(), dir.x());
    QPolygonF head;
    // The base lies size behind the tip and reaches 0.8 of size to each side. A tip at (15.6, 13)
    // with angle 0 and size 3.6 has its base corners at (12, 15.88) and (12, 10.12), so a shaft
    // should end near x 12.
    head << tip << tip - dir * size + normal * size * 0.8 << tip - dir * size - normal * size * 0.8;
    p.setPen(Pen(fill.darker(140), 0.8));
    p.setBrush(fill);
    p.drawPolygon(head);
}

// The letter "i" in white on a disc-sized area centred at c.
void LetterI(QPainter& p, QPointF c, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The dot reaches 4.75 units above c and the stem 4.4 below it, so the letter sits slightly
    // high around c.
    p.drawEllipse(QPointF(c.x(), c.y() - 3.6), 1.15, 1.15);
    p.drawRoundedRect(QRectF(c.x() - 1.1, c.y() - 1.6, 2.2, 6.0), 0.6, 0.6);
}

// Both forms share the back and tab and are painted from back to front, each part hiding some of
// the one before. Changing the order would put the sheet or the tab over the flap.
void Folder(QPainter& p, bool open) {
    // Back of the folder with its tab.
    QPainterPath back;
    back.moveTo(0.5, 3.5);
    back.lineTo(5.5, 3.5);
    back.lineTo(7.0, 5.0);
    back.lineTo(13.5, 5.0);
    back.lineTo(13.5, 13.5);
    back.lineTo(0.5, 13.5);
    back.closeSubpath();
    p.setPen(FlatPen(kYellowDark));
    p.setBrush(kYellow.darker(112));
    p.drawPath(back);
    if (open) {
        // A sheet sticking out, then the front flap tilted towards the viewer.
        p.setPen(FlatPen(kPaperEdge));
        p.setBrush(kPaper);
        p.drawRect(QRectF(2.5, 4.5, 9, 6));
        QPolygonF front;
        // The flap keeps a width of 12 units but its top edge is shifted 3 to the right of its
        // bottom edge, which makes the folder look open.
        front << QPointF(3.5, 7.5) << QPointF(15.5, 7.5) << QPointF(12.5, 13.5)
              << QPointF(0.5, 13.5);
        QLinearGradient shade(0, 7, 0, 14);
        shade.setColorAt(0, kYellow.lighter(115));
        shade.setColorAt(1, kYellow);
        p.setPen(FlatPen(kYellowDark));
        p.setBrush(shade);
        p.drawPolygon(front);
    } else {
        QLinearGradient shade(0, 6, 0, 14);
        shade.setColorAt(0, kYellow.lighter(115));
        shade.setColorAt(1, kYellow);
        p.setPen(FlatPen(kYellowDark));
        p.setBrush(shade);
        p.drawRect(QRectF(0.5, 6.5, 13, 7));
    }
}

// ---- the image list il1 ----------------------------------------------------------------------

void DrawDocument(QPainter& p) {  // 0: a text document
    Page(p, 2, 0, 14, 16);
    TextLines(p, 4, 11, 5, 5);
}

void DrawSection(QPainter& p) {  // 1: an INI section: [name] over entries
    Page(p, 2, 0, 14, 16);
    p.setPen(FlatPen(kBlueDark));
    p.setBrush(Qt::NoBrush);
    QPolygonF left;
    left << QPointF(6.0, 2.5) << QPointF(4.5, 2.5) << QPointF(4.5, 7.5) << QPointF(6.0, 7.5);
    QPolygonF right;
    right << QPointF(9.0, 2.5) << QPointF(10.5, 2.5) << QPointF(10.5, 7.5) << QPointF(9.0, 7.5);
    p.drawPolyline(left);
    p.drawPolyline(right);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    // Without a pen, a rectangle on whole coordinates fills exact pixels: columns 6 to 8 and rows
    // 4 and 5, between the two brackets.
    p.drawRect(QRectF(6, 4, 3, 2));
    TextLines(p, 4, 11, 10, 3);
}

void DrawKey(QPainter& p) {  // 2: a key
    p.setPen(Pen(kYellowDark, 1.0));
    p.setBrush(kYellow);
    QPainterPath key;
    // The parts of the key overlap. The default odd-even rule would leave holes where they do; the
    // winding rule counts the overlaps as filled, and simplified() then merges the parts so that
    // no outline crosses the inside.
    key.setFillRule(Qt::WindingFill);
    key.addEllipse(QPointF(4.5, 5.5), 4, 4);
    key.addRect(QRectF(7.0, 4.5, 8.0, 2.4));
    key.addRect(QRectF(11.0, 6.5, 1.6, 3.0));
    key.addRect(QRectF(13.4, 6.5, 1.6, 2.2));
    p.drawPath(key.simplified());
    // The hole is painted white, not cut out, so it stays white on a coloured background. The pen
    // is still the key's, which gives the hole its rim.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(3.6, 5.5), 1.3, 1.3);
}

void DrawTag(QPainter& p) {  // 3: a label tag (a value)
    QPolygonF tag;
    tag << QPointF(1.5, 2.5) << QPointF(8.5, 2.5) << QPointF(14.5, 8.5) << QPointF(8.5, 14.5)
        << QPointF(1.5, 7.5);
    p.setPen(Pen(kGreenDark));
    p.setBrush(kGreen.lighter(120));
    p.drawPolygon(tag);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(4.5, 5.5), 1.3, 1.3);
}

void DrawGear(QPainter& p) {  // 4: options
    const QPointF c(8, 8);
    QPainterPath gear;
    const int teeth = 8;
    // Each tooth takes four points, 11.25 degrees apart: two at the outer radius 7.4, then two at
    // the inner 5.4. The shift by half a step puts points 0 and 1 at -5.625 and +5.625 degrees, so
    // the first tooth is centred on the x axis.
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = (i - 0.5) * 2 * std::numbers::pi / (teeth * 4);
        const double r = (i % 4 == 0 || i % 4 == 1) ? 7.4 : 5.4;
        const QPointF pt = c + QPointF(std::cos(a) * r, std::sin(a) * r);
        if (i == 0) {
            gear.moveTo(pt);
        } else {
            gear.lineTo(pt);
        }
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, 2.2, 2.2);
    QRadialGradient shade(QPointF(6, 6), 9);
    shade.setColorAt(0, QColor(0xc4, 0xcb, 0xd3));
    shade.setColorAt(1, QColor(0x77, 0x80, 0x8b));
    p.setPen(Pen(kGrayDark));
    p.setBrush(shade);
    // Subtracting the hole leaves it transparent, so the background shows through the middle of
    // the gear.
    p.drawPath(gear.subtracted(hole));
}

void DrawClock(QPainter& p) {  // 5: history
    Disc(p, QPointF(8, 8), 6.8, QColor(0xf4, 0xf6, 0xf8), kGrayDark);
    p.setPen(Pen(kInk, 1.3));
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
    p.setPen(Pen(kRed, 0.9));
    p.drawLine(QPointF(8, 8), QPointF(5.2, 10.8));
}

void DrawQuestion(QPainter& p) {  // 6: help
    Disc(p, QPointF(8, 8), 7, kBlue, kBlueDark);
    p.setPen(Pen(Qt::white, 1.9));
    // Disc leaves its gradient as the brush. Without this reset, drawPath would also fill the open
    // curve of the question mark.
    p.setBrush(Qt::NoBrush);
    QPainterPath q;
    q.moveTo(5.6, 6.0);
    q.cubicTo(5.6, 3.2, 10.6, 3.2, 10.4, 6.0);
    q.cubicTo(10.3, 7.6, 8.0, 7.6, 8.0, 9.6);
    p.drawPath(q);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 12.2), 1.2, 1.2);
}

void DrawOpen(QPainter& p) {
    Folder(p, true);
}  // 7: open

void DrawSave(QPainter& p) {  // 8: save (a floppy disk)
    QPainterPath body;
    body.moveTo(1.5, 1.5);
    body.lineTo(12.5, 1.5);
    body.lineTo(14.5, 3.5);
    body.lineTo(14.5, 14.5);
    body.lineTo(1.5, 14.5);
    body.closeSubpath();
    QLinearGradient shade(0, 1, 0, 15);
    shade.setColorAt(0, kBlue.lighter(120));
    shade.setColorAt(1, kBlue);
    p.setPen(FlatPen(kBlueDark));
    p.setBrush(shade);
    p.drawPath(body);
    // Label at the top, metal shutter at the bottom.
    p.setPen(FlatPen(kGray));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3.5, 1.5, 8, 5));
    p.setPen(FlatPen(kLine));
    p.drawLine(QPointF(5, 3.5), QPointF(10, 3.5));
    p.setPen(FlatPen(kGrayDark));
    p.setBrush(kGrayLight);
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
    p.setBrush(kBlueDark);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(6, 10.5, 2, 3.5));
}

// A pencil from the bottom-left tip to the top-right end.
void Pencil(QPainter& p, QPointF tip, double length, double width) {
    // The pencil is drawn lying along the x axis with its tip at the origin, then moved and turned
    // to point up and right. save and restore keep that change of coordinates from reaching
    // whatever the caller draws next.
    p.save();
    p.translate(tip);
    p.rotate(-45);
    const double w = width / 2;
    QPolygonF wood;
    wood << QPointF(0, 0) << QPointF(3.2, -w) << QPointF(3.2, w);
    // The parts add up to length: 3.2 of wood, the body, 1 of band and 2 of rubber. A length of 18
    // gives a body from 3.2 to 15, a band to 16 and a rubber to 18; length has to be more than 6.2
    // for a body to remain.
    QRectF body(3.2, -w, length - 6.2, width);
    QRectF band(length - 3.0, -w, 1.0, width);
    QRectF rubber(length - 2.0, -w, 2.0, width);
    p.setPen(Pen(kInk, 0.8));
    p.setBrush(QColor(0xf1, 0xd4, 0xa4));
    p.drawPolygon(wood);
    p.setBrush(kInk);
    p.setPen(Qt::NoPen);
    QPolygonF lead;
    // The lead is 1.2 of the wood's 3.2 units long, a ratio of 0.375, so a half width of about
    // 0.38 w keeps its sides on the slopes of the wood.
    lead << QPointF(0, 0) << QPointF(1.2, -w * 0.38) << QPointF(1.2, w * 0.38);
    p.drawPolygon(lead);
    p.setPen(Pen(kYellowDark, 0.8));
    p.setBrush(kYellow);
    p.drawRect(body);
    p.setBrush(kGray);
    p.drawRect(band);
    p.setPen(Pen(kRedDark, 0.8));
    p.setBrush(QColor(0xf0, 0x8f, 0x9b));
    p.drawRect(rubber);
    p.restore();
}

void DrawEdit(QPainter& p) {
    Pencil(p, QPointF(1.5, 14.5), 18.0, 4.6);
}  // 9: edit

void DrawRefresh(QPainter& p) {  // 10: reload
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(kGreen, 2.0));
    // Two arcs of 150 degrees leave gaps of 30 degrees at the left and the right. The heads go
    // there, one pointing down on the left and one up on the right, so both run anticlockwise.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 20 * 16, 150 * 16);
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 200 * 16, 150 * 16);
    ArrowHead(p, QPointF(2.2, 8.8), 100, 3.4, kGreen);
    ArrowHead(p, QPointF(13.8, 7.2), -80, 3.4, kGreen);
}

void DrawWarning(QPainter& p) {  // 11: warning
    QPolygonF triangle;
    triangle << QPointF(8, 1.2) << QPointF(15.2, 14.5) << QPointF(0.8, 14.5);
    p.setPen(Pen(kYellowDark));
    p.setBrush(kYellow);
    p.drawPolygon(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRoundedRect(QRectF(7.0, 5.0, 2.0, 5.5), 0.8, 0.8);
    p.drawEllipse(QPointF(8, 12.4), 1.1, 1.1);
}

void DrawClose(QPainter& p) {  // 12: close
    Disc(p, QPointF(8, 8), 7, kRed, kRedDark);
    p.setPen(Pen(Qt::white, 2.0));
    p.drawLine(QPointF(5.2, 5.2), QPointF(10.8, 10.8));
    p.drawLine(QPointF(10.8, 5.2), QPointF(5.2, 10.8));
}

void DrawSwitchEditor(QPainter& p) {  // 13: switch between the grid and the text view
    // The grid, behind.
    p.setPen(FlatPen(kGrayDark));
    p.setBrush(kPaper);
    p.drawRect(QRectF(0.5, 0.5, 9, 8));
    p.setBrush(kBlueLight);
    p.drawRect(QRectF(0.5, 0.5, 9, 2.5));
    p.setPen(FlatPen(kGray));
    p.drawLine(QPointF(4.5, 3), QPointF(4.5, 8.5));
    p.drawLine(QPointF(0.5, 5.5), QPointF(9.5, 5.5));
    // The text, in front.
    Page(p, 6, 6, 16, 16, 3);
    TextLines(p, 8, 13, 10, 3);
    // Arrows from one to the other.
    p.setPen(Pen(kGreen, 1.4));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(11.5, 1.5);
    arc.quadTo(14.5, 1.5, 14.5, 4.0);
    p.drawPath(arc);
    // The head's base is at y 3.6 and the shaft ends at 4.0, so the head hides the shaft's round
    // cap. The tip at 6.0 just touches the top edge of the page.
    ArrowHead(p, QPointF(14.5, 6.0), 90, 2.4, kGreen);
    QPainterPath back;
    back.moveTo(4.5, 14.5);
    back.quadTo(1.5, 14.5, 1.5, 12.0);
    p.drawPath(back);
    ArrowHead(p, QPointF(1.5, 10.0), -90, 2.4, kGreen);
}

void DrawExternal(QPainter& p) {  // 14: open elsewhere (a window with an arrow leaving it)
    p.setPen(FlatPen(kGrayDark));
    p.setBrush(kPaper);
    p.drawRect(QRectF(0.5, 3.5, 11, 11));
    p.setBrush(kBlue);
    p.drawRect(QRectF(0.5, 3.5, 11, 2.5));
    p.setPen(Pen(kGreen, 2.0));
    p.drawLine(QPointF(6, 10), QPointF(12.6, 3.4));
    ArrowHead(p, QPointF(15.2, 0.8), -45, 4.0, kGreen);
}

void DrawAdd(QPainter& p) {  // 15: add
    QPainterPath plus;
    // The two bars cross in the square from 6 to 10. As with the key, the odd-even rule would
    // leave that square empty, and simplified() removes the outlines inside it.
    plus.setFillRule(Qt::WindingFill);
    plus.addRoundedRect(QRectF(6.0, 1.5, 4.0, 13.0), 1.0, 1.0);
    plus.addRoundedRect(QRectF(1.5, 6.0, 13.0, 4.0), 1.0, 1.0);
    QLinearGradient shade(0, 1, 0, 15);
    shade.setColorAt(0, kGreen.lighter(130));
    shade.setColorAt(1, kGreen);
    p.setPen(Pen(kGreenDark));
    p.setBrush(shade);
    p.drawPath(plus.simplified());
}

void DrawNew(QPainter& p) {  // 16: new document
    Page(p, 3, 0, 15, 16);
    // A sparkle at the top-left.
    QPainterPath star;
    const QPointF c(4.0, 4.0);
    // Eight points 45 degrees apart, starting straight up, alternate between radius 4.2 and 1.5.
    // The even ones become the four long rays and the odd ones the notches between them.
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4 - std::numbers::pi / 2;
        const double r = (i % 2 == 0) ? 4.2 : 1.5;
        const QPointF pt = c + QPointF(std::cos(a) * r, std::sin(a) * r);
        if (i == 0) {
            star.moveTo(pt);
        } else {
            star.lineTo(pt);
        }
    }
    star.closeSubpath();
    p.setPen(Pen(kOrange.darker(140), 0.8));
    p.setBrush(kOrange);
    p.drawPath(star);
}

void DrawDelete(QPainter& p) {  // 17: delete (a waste bin)
    p.setPen(FlatPen(kGrayDark));
    p.setBrush(kGrayLight);
    QPolygonF bin;
    bin << QPointF(3.5, 4.5) << QPointF(12.5, 4.5) << QPointF(11.5, 15.5) << QPointF(4.5, 15.5);
    p.drawPolygon(bin);
    p.setPen(FlatPen(kGray));
    p.drawLine(QPointF(6.5, 6.5), QPointF(6.8, 13.5));
    p.drawLine(QPointF(9.5, 6.5), QPointF(9.2, 13.5));
    p.setPen(FlatPen(kGrayDark));
    p.setBrush(kGray);
    // The lid's lower edge lies at y 4.5, the same as the bin's upper edge, so the two outlines
    // share one line. Drawing the lid last keeps that line unbroken.
    p.drawRect(QRectF(1.5, 2.5, 13, 2));
    p.drawRect(QRectF(6.5, 0.5, 3, 2));
}

void DrawClosedFolder(QPainter& p) {
    Folder(p, false);
}  // 18: folder

void DrawFind(QPainter& p) {
    Magnifier(p, 6.5, 6.5, 4.8);
}  // 19: find

void DrawFindNext(QPainter& p) {  // 20: find next
    Magnifier(p, 5.5, 5.5, 4.3);
    p.setPen(Pen(kGreen, 2.0));
    // The arrow is painted after the glass because the handle ends near (13, 13), right where the
    // arrow runs.
    p.drawLine(QPointF(8.5, 13.0), QPointF(12.0, 13.0));
    ArrowHead(p, QPointF(15.6, 13.0), 0, 3.6, kGreen);
}

void DrawReplace(QPainter& p) {  // 21: replace (A becomes B)
    // "A", top-left.
    p.setPen(Pen(kInk, 1.4));
    p.setBrush(Qt::NoBrush);
    QPolygonF a;
    a << QPointF(1.2, 8.0) << QPointF(3.8, 1.2) << QPointF(6.4, 8.0);
    p.drawPolyline(a);
    // At this height the legs of the A are at about 2.1 and 5.5, so the bar stops just inside
    // them.
    p.drawLine(QPointF(2.2, 5.6), QPointF(5.4, 5.6));
    // "B", bottom-right.
    p.setPen(Pen(kBlue, 1.4));
    QPainterPath b;
    // The B is two strokes in one path. The first goes down the stem and back through the lower
    // bowl to the middle; the second starts again at the top and draws the upper bowl, ending on
    // the middle bar.
    b.moveTo(10.0, 8.2);
    b.lineTo(10.0, 15.0);
    b.lineTo(12.6, 15.0);
    b.cubicTo(15.4, 15.0, 15.4, 11.5, 12.6, 11.5);
    b.lineTo(10.0, 11.5);
    b.moveTo(10.0, 8.2);
    b.lineTo(12.3, 8.2);
    b.cubicTo(14.6, 8.2, 14.6, 11.5, 12.3, 11.5);
    p.drawPath(b);
    // The arrow from A to B.
    p.setPen(Pen(kGreen, 1.5));
    QPainterPath arc;
    arc.moveTo(8.0, 2.5);
    arc.quadTo(12.0, 2.5, 12.0, 5.0);
    p.drawPath(arc);
    ArrowHead(p, QPointF(12.0, 7.4), 90, 2.6, kGreen);
    // ArrowHead leaves its own thin, darker pen behind, so the green pen has to be set again
    // before the second shaft.
    p.setPen(Pen(kGreen, 1.5));
    p.drawLine(QPointF(3.8, 10.0), QPointF(3.8, 12.5));
    p.drawLine(QPointF(3.8, 12.5), QPointF(6.2, 12.5));
    ArrowHead(p, QPointF(8.8, 12.5), 0, 2.6, kGreen);
}

void DrawCut(QPainter& p) {  // 22: cut (scissors)
    p.setPen(Pen(kGrayDark, 1.3));
    p.drawLine(QPointF(5.6, 10.0), QPointF(11.5, 1.0));
    p.drawLine(QPointF(10.4, 10.0), QPointF(4.5, 1.0));
    p.setPen(Pen(kRedDark, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(4.3, 12.4), 2.4, 2.4);
    p.drawEllipse(QPointF(11.7, 12.4), 2.4, 2.4);
    p.setPen(Qt::NoPen);
    p.setBrush(kGrayDark);
    // The blades mirror each other about x 8 and cross at about y 6.3, which is where the pivot
    // goes.
    p.drawEllipse(QPointF(8, 6.4), 0.9, 0.9);
}

void DrawCopy(QPainter& p) {  // 23: copy (two sheets)
    Page(p, 0, 0, 10, 12, 3);
    TextLines(p, 2, 7, 4, 3);
    // The second sheet comes after the first one's text, so it hides the ends of those lines as a
    // sheet lying on top would.
    Page(p, 5, 4, 16, 16, 3);
    TextLines(p, 7, 13, 8, 3);
}

void DrawPaste(QPainter& p) {  // 24: paste (a clipboard with a sheet)
    p.setPen(FlatPen(QColor(0x7a, 0x4e, 0x20)));
    p.setBrush(QColor(0xc8, 0x8a, 0x4a));
    p.drawRoundedRect(QRectF(1.5, 2.5, 11, 13), 1.2, 1.2);
    p.setPen(FlatPen(kGrayDark));
    p.setBrush(kGrayLight);
    p.drawRoundedRect(QRectF(4.5, 0.5, 5, 3.5), 1, 1);
    Page(p, 6, 6, 16, 16, 3);
    TextLines(p, 8, 13, 10, 3);
}

void DrawUndo(QPainter& p) {  // 25: undo
    p.setPen(Pen(kBlue, 2.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath turn;
    turn.moveTo(5.5, 5.5);
    turn.lineTo(9.0, 5.5);
    turn.cubicTo(15.5, 5.5, 15.5, 14.0, 9.0, 14.0);
    turn.lineTo(6.5, 14.0);
    p.drawPath(turn);
    // The head's base is at x 5.4, next to the start of the shaft at 5.5. The shaft's round cap
    // reaches 1.1 further left and disappears under the head, which is why the head is drawn last.
    ArrowHead(p, QPointF(0.8, 5.5), 180, 4.6, kBlue);
}

void DrawDeleteSelection(QPainter& p) {  // 26: erase the selection
    p.setPen(Qt::NoPen);
    p.setBrush(kBlueLight);
    // The highlight is laid down before any text so that the two selected lines show on top of it.
    // The red cross comes last and stays in front of everything.
    p.drawRect(QRectF(0, 4, 12, 5));
    TextLines(p, 1, 14, 2, 1, kGray);
    p.setPen(FlatPen(kBlue));
    p.drawLine(QPointF(1, 5.5), QPointF(10, 5.5));
    p.drawLine(QPointF(1, 7.5), QPointF(8, 7.5));
    TextLines(p, 1, 14, 10, 1, kGray);
    p.setPen(Pen(kRed, 2.2));
    p.drawLine(QPointF(9.0, 9.0), QPointF(14.5, 14.5));
    p.drawLine(QPointF(14.5, 9.0), QPointF(9.0, 14.5));
}

void DrawAbout(QPainter& p) {  // 27: about
    Disc(p, QPointF(8, 8), 7, kBlue, kBlueDark);
    // The centre is 0.2 below the disc's to balance the letter: it then spans about 3.45 to 12.6,
    // nearly even around 8.
    LetterI(p, QPointF(8, 8.2), Qt::white);
}

const std::vector<TPainter>& ImageList() {
    // The position in this list is the picture's index and becomes the number in its file name, so
    // inserting or moving an entry renumbers the files after it.
    static const std::vector<TPainter> list = {
        DrawDocument,     DrawSection,      DrawKey,
        DrawTag,          DrawGear,         DrawClock,
        DrawQuestion,     DrawOpen,         DrawSave,
        DrawEdit,         DrawRefresh,      DrawWarning,
        DrawClose,        DrawSwitchEditor, DrawExternal,
        DrawAdd,          DrawNew,          DrawDelete,
        DrawClosedFolder, DrawFind,         DrawFindNext,
        DrawReplace,      DrawCut,          DrawCopy,
        DrawPaste,        DrawUndo,         DrawDeleteSelection,
        DrawAbout,
    };
    return list;
}

// ---- the program icon ------------------------------------------------------------------------

// On a 32 x 32 grid: an INI page with a blue [section] bar and key=value lines, and a pencil.
void DrawProgramIcon(QPainter& p) {
    QPainterPath page;
    page.moveTo(4.5, 1.5);
    page.lineTo(21.5, 1.5);
    page.lineTo(27.5, 7.5);
    page.lineTo(27.5, 30.5);
    page.lineTo(4.5, 30.5);
    page.closeSubpath();
    QLinearGradient paper(0, 0, 32, 32);
    paper.setColorAt(0, kPaper);
    paper.setColorAt(1, QColor(0xe8, 0xed, 0xf3));
    p.setPen(FlatPen(kPaperEdge));
    p.setBrush(paper);
    p.drawPath(page);
    QPainterPath corner;
    corner.moveTo(21.5, 1.5);
    corner.lineTo(21.5, 7.5);
    corner.lineTo(27.5, 7.5);
    p.setBrush(kGrayLight);
    p.drawPath(corner);
    // The section header.
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(7, 5, 12, 5), 1.2, 1.2);
    p.setPen(FlatPen(Qt::white, 1.2));
    p.drawLine(QPointF(9.5, 6.2), QPointF(9.5, 8.8));
    p.drawLine(QPointF(16.5, 6.2), QPointF(16.5, 8.8));
    // key = value lines: the key dark, "=" orange, the value green.
    for (int i = 0; i < 4; ++i) {
        const double y = 13.5 + 4 * i;
        // Keys end at 11 or 13 in turn. For the second line that gives a key from 7 to 13, the
        // sign from 14.5 to 16 and the value from 17.5 to 24.
        const double keyEnd = 11 + (i % 2) * 2;
        p.setPen(FlatPen(kInk, 2.0));
        p.drawLine(QPointF(7, y), QPointF(keyEnd, y));
        p.setPen(FlatPen(kOrange, 2.0));
        p.drawLine(QPointF(keyEnd + 1.5, y), QPointF(keyEnd + 3.0, y));
        p.setPen(FlatPen(kGreen, 2.0));
        // The last value stops at 19, about where the left edge of the pencil passes at that
        // height.
        p.drawLine(QPointF(keyEnd + 4.5, y), QPointF(i == 3 ? 19.0 : 24.0, y));
    }
    // The pencil is drawn last, over the page. Its 19 units on the slant cover about 13.4 on each
    // axis, so it ends near (30.9, 17.1), beyond the page's right edge.
    Pencil(p, QPointF(17.5, 30.5), 19.0, 5.0);
}

bool SaveImage(const QImage& image, const QString& path) {
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "daz_make_icons: cannot write %s\n", qPrintable(path));
    return false;
}

// draw works in grid units and scale is the number of pixels per unit. The 32-unit program icon at
// size 48 uses 1.5; at size 16 it uses 0.5, so its one-unit lines become half a pixel wide.
QImage Paint(int size, double scale, const TPainter& draw) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is drawn; what a
    // picture leaves uncovered stays transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    draw(painter);
    painter.end();
    return image;
}

}  // namespace

// Writes every picture even when some fail. The exit code is 0 when all were saved, 1 when at
// least one was not and 2 for a wrong number of arguments.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: daz_make_icons <output folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    const std::vector<TPainter>& list = ImageList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The index is padded to two digits, so picture 3 becomes il1_03.png and the files sort in
        // list order.
        const QString name = QStringLiteral("%1/il1_%2.png").arg(dir).arg(i, 2, 10, QChar(u'0'));
        // The save stands before "&& ok" so that it still runs after an earlier failure; the other
        // way round, the first failure would skip all the rest.
        ok = SaveImage(Paint(16, 1.0, list[i]), name) && ok;
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString name = QStringLiteral("%1/dazirever_%2.png").arg(dir).arg(size);
        // Dividing by 32.0 keeps the fraction; with an integer 32, size 24 would scale by 0 and
        // not by 0.75.
        ok = SaveImage(Paint(size, size / 32.0, DrawProgramIcon), name) && ok;
    }
    return ok ? 0 : 1;
}
