/*
 * Makes pictures either blank, sized in layout units and enlarged to the primary screen's pixel
 * ratio, or from an image read out of the application's files folder, which tests can redirect
 * through a shared override. A Graphics keeps a QPainter active on a picture's image for as long
 * as it lives and draws other pictures into it, scaled.
 */
#include "platform/desktop/Picture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "platform/core/RuntimeException.h"

namespace {
std::optional<std::filesystem::path> gFolder;
}  // namespace

Picture::Picture(int width, int height) {
    if (width < 1 || width > kMaximumSide || height < 1 || height > kMaximumSide)
        throw RuntimeException("A picture of " + std::to_string(width) + " by " + std::to_string(height) +
                               " cannot be made: each side must be from 1 to 32767.");
    // As many pixels as the screen shows in that many layout units, so a
    // picture drawn into it stays sharp on a high-resolution screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen, or a ratio below 1, the ratio is 1. Example: 101 by 50 units at ratio 1.25
    // gives ceil(126.25) = 127 by 63 pixels, so a fractional size never loses a pixel.
    const qreal ratio = screen ? std::max<qreal>(1.0, screen->devicePixelRatio()) : 1.0;
    mImage = QImage(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(height * ratio)),
                    QImage::Format_ARGB32_Premultiplied);
    // QImage yields a null image when the pixels cannot be allocated.
    if (mImage.isNull()) throw RuntimeException("Not enough memory for a picture of that size.");
    // With the ratio set, a QPainter on this image draws in layout units.
    mImage.setDevicePixelRatio(ratio);
    mImage.fill(Qt::transparent);
    mWidth = width;
    mHeight = height;
}

// Width and Height take the image's pixel counts, one unit per pixel.
Picture::Picture(QImage image) : mImage(std::move(image)), mWidth(mImage.width()), mHeight(mImage.height()) {}

::Graphics Picture::Graphics() { return ::Graphics(mImage); }

std::filesystem::path Picture::ApplicationFilesFolder() {
    if (gFolder) return *gFolder;
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString());
}

// Passing nullopt clears the override, so the executable's folder is used again.
void Picture::SetApplicationFilesFolder(std::optional<std::filesystem::path> folder) { gFolder = std::move(folder); }

std::shared_ptr<Picture> Picture::FromApplicationFiles(const std::vector<std::string>& names) {
    const std::filesystem::path folder = ApplicationFilesFolder();
    for (const std::string& name : names) {
        // Only a regular file: a FIFO or a device would never end reading.
        std::error_code error;
        // The error_code overload returns false for a missing or inaccessible path instead of
        // throwing, and that name is skipped.
        if (!std::filesystem::is_regular_file(folder / name, error)) continue;
        QImageReader reader(QString::fromStdString((folder / name).string()));
        QImage image = reader.read();
        // A file that is not a readable image gives a null image, and the next name is tried.
        if (!image.isNull()) return std::make_shared<Picture>(std::move(image));
    }
    return nullptr;
}

// The painter works on `target` from here until destruction, so the image must outlive this
// Graphics.
Graphics::Graphics(QImage& target) : mPainter(std::make_unique<QPainter>(&target)) {
    mPainter->setRenderHint(QPainter::SmoothPixmapTransform);
    mPainter->setRenderHint(QPainter::Antialiasing);
}

Graphics::Graphics(Graphics&&) noexcept = default;
Graphics::~Graphics() = default;

void Graphics::DrawPicture(const Picture& source, int destX, int destY, int destWidth, int destHeight, int sourceX,
                           int sourceY, int sourceWidth, int sourceHeight) {
    // When the two rectangles differ in size QPainter scales, filtered by the smooth transform
    // hint set in the constructor.
    mPainter->drawImage(QRect(destX, destY, destWidth, destHeight), source.Image(),
                        QRect(sourceX, sourceY, sourceWidth, sourceHeight));
}
