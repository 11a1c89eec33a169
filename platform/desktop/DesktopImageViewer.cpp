/*
 * Holds a shared Picture, which paintEvent draws centred on every repaint after SetImage requests
 * one. Mouse presses reach the MouseDown handler through GuardEvent.
 */
#include "platform/desktop/DesktopImageViewer.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/desktop/EventGuard.h"

DesktopImageViewer::DesktopImageViewer() : DesktopUIControl(this) {}

void DesktopImageViewer::SetImage(std::shared_ptr<Picture> image) {
    mImage = std::move(image);
    update();
}

void DesktopImageViewer::paintEvent(QPaintEvent* /*event*/) {
    if (!mImage) return;
    QPainter painter(this);
    // A picture larger than the control gets a negative offset and is cut evenly on both sides. A
    // 200-wide picture in a 100-wide viewer starts at x = -50.
    const QPoint at((width() - mImage->Width()) / 2, (height() - mImage->Height()) / 2);
    painter.drawImage(at, mImage->Image());
}

void DesktopImageViewer::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    GuardEvent(Name() + ".MouseDown", [this, at] {
        // The handler's bool result is discarded.
        if (MouseDown) (void)MouseDown(*this, at.x(), at.y());
    });
}
