#pragma once
// A control that shows one picture, centred in its bounds and cut off at
// its edges (a picture fitted to the control fills it exactly), or nothing.
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/desktop/DesktopUIControl.h"
#include "platform/desktop/Picture.h"

class DesktopImageViewer : public QWidget, public DesktopUIControl {
public:
    DesktopImageViewer();

    // The picture shown, shared with whoever else holds it; nullptr: none.
    const std::shared_ptr<Picture>& Image() const { return mImage; }
    void SetImage(std::shared_ptr<Picture> image);

    // Raised when a mouse button goes down on the viewer, with the press
    // position in the viewer's coordinates; the result is the handler's.
    std::function<bool(DesktopImageViewer&, int64_t x, int64_t y)> MouseDown;

    QSize CaptionSizeNeeded() const override { return QSize(0, 0); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<Picture> mImage;
};
