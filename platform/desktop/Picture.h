#pragma once
// Pictures: an image in memory with its size, a drawing surface on it, and
// loading one from the application's own files (the files shipped beside
// the executable). Sizes are in layout units (logical pixels).
#include <QImage>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Graphics;

class Picture {
public:
    static constexpr int kMaximumSide = 32767;

    // A new, fully transparent picture with an alpha channel. Raises when
    // a side is outside 1 to 32767.
    Picture(int width, int height);
    explicit Picture(QImage image);

    // In layout units; a new picture holds more pixels on a high-resolution
    // screen, a loaded one a pixel per unit.
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    const QImage& Image() const { return mImage; }

    // A drawing surface on this picture; draw through it while it lives.
    ::Graphics Graphics();

    // The first of the named regular files among the application's own
    // files that reads as a picture, or nullptr when none does (a missing
    // or unreadable file is no failure).
    static std::shared_ptr<Picture> FromApplicationFiles(const std::vector<std::string>& names);
    // Where the application's own files lie: the executable's folder,
    // unless a test chose another (nullopt: the executable's again).
    static std::filesystem::path ApplicationFilesFolder();
    static void SetApplicationFilesFolder(std::optional<std::filesystem::path> folder);

private:
    QImage mImage;
    int mWidth = 0;
    int mHeight = 0;
};

class QPainter;

class Graphics {
public:
    explicit Graphics(QImage& target);
    Graphics(Graphics&&) noexcept;
    ~Graphics();

    // Draws the source rectangle of `source` scaled into the destination
    // rectangle of this surface, each direction by its own factor.
    void DrawPicture(const Picture& source, int destX, int destY, int destWidth, int destHeight, int sourceX,
                     int sourceY, int sourceWidth, int sourceHeight);

private:
    std::unique_ptr<QPainter> mPainter;
};
