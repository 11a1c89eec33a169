// Draws the about window's donation picture: a rounded "Donate" button with
// a heart, twice the size of the window's picture viewer (190 x 105) so it
// stays sharp on high-resolution screens. Usage: make_donate_picture OUT.png
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

constexpr int kWidth = 380;
constexpr int kHeight = 210;

QPainterPath Heart(QRectF box) {
    const qreal x = box.x(), y = box.y(), w = box.width(), h = box.height();
    QPainterPath path;
    path.moveTo(x + w / 2, y + h);
    path.cubicTo(x - w * 0.15, y + h * 0.55, x + w * 0.05, y - h * 0.05, x + w / 2, y + h * 0.28);
    path.cubicTo(x + w * 0.95, y - h * 0.05, x + w * 1.15, y + h * 0.55, x + w / 2, y + h);
    path.closeSubpath();
    return path;
}

QImage Draw() {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The button's face: a warm vertical gradient inside a darker rim.
    const QRectF face(6, 6, kWidth - 12, kHeight - 12);
    QLinearGradient gradient(face.topLeft(), face.bottomLeft());
    gradient.setColorAt(0.0, QColor(0xFF, 0xE0, 0x8A));
    gradient.setColorAt(1.0, QColor(0xF2, 0xA9, 0x2E));
    p.setPen(QPen(QColor(0xB8, 0x76, 0x12), 5));
    p.setBrush(gradient);
    p.drawRoundedRect(face, 48, 48);

    // A heart before the word.
    p.setPen(QPen(QColor(0x8E, 0x1B, 0x2C), 3));
    p.setBrush(QColor(0xD6, 0x2F, 0x45));
    p.drawPath(Heart(QRectF(34, 46, 70, 64)));

    const QColor ink(0x1E, 0x2B, 0x4A);
    p.setPen(ink);
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPixelSize(58);
    big.setBold(true);
    p.setFont(big);
    p.drawText(QRectF(112, 24, kWidth - 124, 100), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Donate"));

    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(26);
    p.setFont(small);
    p.drawText(QRectF(20, 124, kWidth - 40, 48), Qt::AlignCenter, QStringLiteral("Support Parcelor"));
    p.end();
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_donate_picture OUT.png\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QImage image = Draw();
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "make_donate_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
