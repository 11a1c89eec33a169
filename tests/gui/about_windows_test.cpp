/*
 * Tests for the about window and the licence window, the licence text they show and the donation
 * picture they share, driven through the windows' own accessors, Qt events and the dialog test
 * hook. The AboutWindowsTest fixture gives each test a fresh start: it closes both windows,
 * flushes their deferred deletion, drops the cached picture and points the application's files
 * folder at a temporary folder holding a 380 x 210 test picture. The windows are reached through
 * Instance, which builds a window if none is open, ShowInstance, which builds and shows one, and
 * OpenInstance, which returns the open one or null. Presses on the link and the picture are
 * checked through Dialogs::TakeShown, with one queued answer per expected ShowURL request. The
 * readability checks compute WCAG contrast from the palettes each window sets, on the default
 * desktop palette and on a dark one.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "ProductSettings.h"
#include "platform/core/RuntimeException.h"
#include "platform/desktop/DesktopApplication.h"
#include "support/TempDir.h"
#include "ui/about/DonatePayPal.h"
#include "ui/about/winAbout.h"
#include "ui/about/winLicense.h"

namespace {

// ---------------------------------------------------------------- helpers

std::vector<std::string> Lines(const std::string& text) {
    // Splits on every '\n' and keeps empty pieces, so "a\n\nb" gives {"a", "", "b"}, a text ending
    // in '\n' gives a last empty line, and an empty text gives one empty line. That is why 22
    // lines with 21 line ends means no line end after the last line.
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

// The code points of a UTF-8 text.
std::u32string CodePoints(const std::string& s) {
    std::u32string out;
    // Reads the length of each character from its lead byte: below 0x80 one byte, below 0xE0 two,
    // below 0xF0 three, otherwise four. The mask keeps the lead byte's payload bits and each
    // continuation byte adds six more, so "é" (C3 A9) gives (3 << 6) | 0x29 = 0xE9. Continuation
    // bytes are not checked, so the input must be well-formed UTF-8.
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

size_t Count(const std::string& s, const std::string& what) {
    size_t n = 0;
    // Each search resumes after the end of the previous match, so matches never overlap:
    // Count("aaa", "aa") is 1.
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
    return n;
}

// A push button's caption fits inside the button's frame, where it is drawn.
void ExpectCaptionInsideFrame(const QPushButton& b) {
    const QFontMetrics fm = b.fontMetrics();
    // Doubles the frame width so both sides, or top and bottom, are counted against the button's
    // size.
    const int frame = 2 * b.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &b);
    EXPECT_LE(fm.height() + frame, b.height());
    // Takes the larger of the advance and the ink bounding box, because either one can be the
    // wider for glyphs that overhang their advance.
    EXPECT_LE(std::max(fm.horizontalAdvance(b.text()), fm.boundingRect(b.text()).width()) + frame, b.width());
}

template <class W>
std::vector<W*> OpenWindows() {
    // Only top-level widgets of type W whose IsClosed is false are counted, so a window that is
    // closed but still waiting for its deferred delete does not count as open.
    std::vector<W*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* win = dynamic_cast<W*>(w); win != nullptr && !win->IsClosed()) out.push_back(win);
    return out;
}

void Press(QWidget* widget, QPoint at) {
    // Sends a left-button press with no release. The global position comes from mapToGlobal, and
    // sendEvent delivers it synchronously, so the press handler has run by the time Press returns.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

// A picture of four coloured quarters, to see how it was scaled.
const QColor kTopLeft(0xFF, 0x00, 0x00), kTopRight(0x00, 0xFF, 0x00), kBottomLeft(0x00, 0x00, 0xFF),
    kBottomRight(0xFF, 0xFF, 0x00);

QImage Quarters(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The split falls at width / 2, so for an odd width the right half is one pixel wider:
            // with width 7, x 0 to 2 are left and x 3 to 6 are right.
            const bool right = x >= width / 2, bottom = y >= height / 2;
            image.setPixelColor(x, y, bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft));
        }
    return image;
}

// Every test starts and ends with no about or licence window, no cached
// donation picture, and the application's files in a folder of its own
// holding a 380 x 210 picture.
class AboutWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Closes any window left from an earlier test before changing the folder, so no window
        // keeps a picture loaded from another folder. The 380 x 210 picture is twice the viewer's
        // 190 x 105 size.
        CloseAll();
        Picture::SetApplicationFilesFolder(dir.Path());
        WritePicture(Quarters(380, 210));
    }
    void TearDown() override {
        // Closes the windows before the files folder is cleared, so nothing tries to reload the
        // picture from a folder that is going away.
        CloseAll();
        Picture::SetApplicationFilesFolder(std::nullopt);
    }
    static void CloseAll() {
        // Deleting a null pointer does nothing, so this also works when no window of that kind is
        // open.
        delete winAbout::OpenInstance();
        delete winLicense::OpenInstance();
        // Flushes deferred deletes before the cached picture is dropped, so a dying window cannot
        // still hold the picture when the next test starts.
        ProcessEvents();
        DonatePayPal_Forget();
    }
    void WritePicture(const QImage& image) {
        // An ASSERT inside a helper only returns from the helper; gtest still records the failure,
        // and the test carries on after the call.
        ASSERT_TRUE(image.save(QString::fromStdString((dir.Path() / "DonatePayPal.png").string()), "PNG"));
    }
    static DesktopUIControl& C(DesktopWindow& w, const char* name) {
        DesktopUIControl* c = w.Control(name);
        // Throws instead of returning null, so a missing control fails the test with its name
        // rather than dereferencing null.
        if (c == nullptr) throw std::runtime_error(std::string("missing ") + name);
        return *c;
    }

    // Fixture members are built before SetUp and destroyed after TearDown, so the folder outlives
    // both windows and the dialog hook is empty before and after each test.
    TempDir dir;
    DialogHookGuard hook;
};

// ---------------------------------------------------------------- the licence text

TEST(LicenseText, HasTwentyTwoLinesAndNoLineEndAfterTheLast) {
    const std::string text = LicenseAgreementText();
    EXPECT_EQ(Lines(text).size(), 22u);
    // 22 lines but only 21 '\n': the text ends without a line end, and the check for '\r' rules
    // out Windows line ends.
    EXPECT_EQ(Count(text, "\n"), 21u);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const std::string email = ProductSettings::SupportEmailAddress;
    ASSERT_GE(text.size(), email.size());
    // Compares the text's last characters with the address, so nothing, not even a blank, may
    // follow it.
    EXPECT_EQ(text.substr(text.size() - email.size()), email) << "ends with the support address itself";
}

TEST(LicenseText, SevenBlocksWithOneEmptyLineBetweenEach) {
    const std::vector<std::string> lines = Lines(LicenseAgreementText());
    ASSERT_EQ(lines.size(), 22u);
    // Line numbers are one-based; each empty line separates two of the seven blocks.
    const std::vector<size_t> empty = {2, 5, 7, 9, 15, 18};
    for (size_t n = 1; n <= 22; ++n) {
        const bool shouldBeEmpty = std::find(empty.begin(), empty.end(), n) != empty.end();
        EXPECT_EQ(lines[n - 1].empty(), shouldBeEmpty) << "line " << n;
    }
    const std::string text = LicenseAgreementText();
    // No three line ends in a row, which would be two empty lines together.
    EXPECT_EQ(text.find("\n\n\n"), std::string::npos);
    // Two line ends in a row after lines 1, 4, 6, 8, 14 and 17 only.
    size_t line = 1;
    std::vector<size_t> doubled;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '\n') continue;
        if (text[i + 1] == '\n') doubled.push_back(line);
        ++line;
    }
    EXPECT_EQ(doubled, (std::vector<size_t>{1, 4, 6, 8, 14, 17}));
}

TEST(LicenseText, FixedLinesReadAsDesigned) {
    const std::vector<std::string> lines = Lines(LicenseAgreementText());
    ASSERT_EQ(lines.size(), 22u);
    // Lines whose whole text is fixed, by one-based line number.
    const struct {
        size_t line;
        std::string text;
    } fixed[] = {
        {1, "\U0001F4C4 Donationware License Agreement"},
        {3, "Software Title: Parcelor"},
        {4, "Author: Tarvick"},
        {10, "\u2696\uFE0F Terms of Use"},
        {16, "\u26A0\uFE0F Disclaimer"},
        {19, "\U0001F4AC Contact"},
        {21, std::string("\U0001F310 ") + ProductSettings::MakerDomainText},
        {22, std::string("\u2709\uFE0F ") + ProductSettings::SupportEmailAddress},
    };
    for (const auto& f : fixed) EXPECT_EQ(lines[f.line - 1], f.text) << "line " << f.line;
    for (size_t n : {11, 12, 13, 14}) EXPECT_EQ(lines[n - 1].substr(0, 3), " - ") << "term line " << n;
    EXPECT_NE(lines[16].find("\"as-is\""), std::string::npos);
    EXPECT_NE(LicenseAgreementText().find("non-commercial"), std::string::npos);
}

TEST(LicenseText, SymbolsSelectorsBlanksAndQuotes) {
    const std::vector<std::string> lines = Lines(LicenseAgreementText());
    ASSERT_EQ(lines.size(), 22u);
    // Which lines start with a symbol, and which symbols carry VS16.
    const std::vector<size_t> symbolLines = {1, 8, 10, 16, 19, 21, 22};
    const std::vector<size_t> selectorLines = {10, 16, 22};
    for (size_t n = 1; n <= 22; ++n) {
        SCOPED_TRACE("line " + std::to_string(n));
        const std::u32string cps = CodePoints(lines[n - 1]);
        const bool symbol = std::find(symbolLines.begin(), symbolLines.end(), n) != symbolLines.end();
        const bool selector = std::find(selectorLines.begin(), selectorLines.end(), n) != selectorLines.end();
        if (symbol) {
            // At least the symbol, maybe the selector, one blank and one more character, hence
            // four code points.
            ASSERT_GE(cps.size(), 4u);
            EXPECT_GE(cps[0], 0x2000u) << "a symbol";
            // The blank follows the selector when there is one, so it sits at index 2, otherwise
            // at index 1.
            const size_t blank = selector ? 2 : 1;
            if (selector) {
                EXPECT_EQ(cps[1], 0xFE0Fu);
            }
            EXPECT_EQ(cps[blank], U' ');
            EXPECT_NE(cps[blank + 1], U' ') << "exactly one blank";
        } else if (!cps.empty()) {
            // A line without a symbol, when it is not empty, starts with an ASCII character.
            EXPECT_LT(cps[0], 0x80u) << "no symbol";
        }
        // VS16 nowhere else.
        EXPECT_EQ(std::count(cps.begin(), cps.end(), U'\uFE0F'), selector ? 1 : 0);
        // No tab; no blank at a line's end (the last two lines end in settings).
        EXPECT_EQ(lines[n - 1].find('\t'), std::string::npos);
        if (n < 21 && !lines[n - 1].empty()) {
            EXPECT_NE(lines[n - 1].back(), ' ');
        }
        // The straight double quote only in the disclaimer sentence; no
        // typographic quotes at all.
        EXPECT_EQ(lines[n - 1].find('"') != std::string::npos, n == 17);
        for (char32_t cp : cps) EXPECT_TRUE(cp != U'\u201C' && cp != U'\u201D' && cp != U'\u2019');
    }
    // The base characters that carry the selector.
    EXPECT_EQ(CodePoints(lines[9])[0], 0x2696u);
    EXPECT_EQ(CodePoints(lines[15])[0], 0x26A0u);
    EXPECT_EQ(CodePoints(lines[21])[0], 0x2709u);
}

// ---------------------------------------------------------------- licence window: frame and controls

TEST_F(AboutWindowsTest, LicenseWindowFrame) {
    // Instance builds the licence window and shows it at once, unlike the about window.
    winLicense& w = winLicense::Instance();
    ProcessEvents();
    EXPECT_EQ(w.Title(), "License Agreement");
    EXPECT_TRUE(w.isVisible()) << "shown as soon as it is built";
    EXPECT_EQ(w.Content()->size(), QSize(600, 576));
    EXPECT_EQ(w.MinimumWidth(), 64);
    EXPECT_EQ(w.MinimumHeight(), 64);
    EXPECT_EQ(w.MaximumWidth(), 32000);
    EXPECT_EQ(w.MaximumHeight(), 32000);
    EXPECT_TRUE(w.Resizeable());
    EXPECT_EQ(w.Type(), 0);
    EXPECT_EQ(w.MenuBar(), nullptr);
    EXPECT_EQ(w.menuWidget(), nullptr);
    EXPECT_FALSE(w.FullScreen());
    EXPECT_TRUE(w.HasTitleBar());
    EXPECT_FALSE(w.HasCloseButton());
    EXPECT_FALSE(w.HasMinimizeButton());
    EXPECT_FALSE(w.HasMaximizeButton());
    EXPECT_FALSE(w.HasFullScreenButton());
    const Qt::WindowFlags flags = w.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // Holds white, paints the desktop's background.
    ASSERT_TRUE(w.BackgroundColor().has_value());
    EXPECT_EQ(w.BackgroundColor()->Value().ToHex(), 0xFFFFFFu);
    EXPECT_FALSE(w.HasBackgroundColor());
    EXPECT_FALSE(w.Content()->autoFillBackground());
    EXPECT_EQ(w.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
    // Centred on the main screen.
    EXPECT_EQ(w.pos(), CentredTopLeft(w.size(), QGuiApplication::primaryScreen()->availableGeometry()));
}

TEST_F(AboutWindowsTest, LicenseWindowResizesWithinItsLimitsAndItsControlsFollow) {
    winLicense& w = winLicense::Instance();
    ProcessEvents();
    DesktopUIControl& text = C(w, "txtLicense");
    DesktopUIControl& ok = C(w, "btnOK");
    // Text area and OK button as built on the 600 x 576 content: the text area is 576 - 39 = 537
    // high, and OK sits at 600 - 11 - 84 = 505, 576 - 9 - 24 = 543.
    EXPECT_EQ(QRect(text.Left(), text.Top(), text.Width(), text.Height()), QRect(0, 0, 600, 537));
    EXPECT_EQ(QRect(ok.Left(), ok.Top(), ok.Width(), ok.Height()), QRect(505, 543, 84, 24));

    // One size larger and one smaller than the designed size. At 900 x 700 the text area becomes
    // 900 x 661 and OK moves to (805, 667); at 300 x 200 they become 300 x 161 and (205, 167),
    // always keeping the 11-pixel right and 9-pixel bottom margins.
    const struct { int width, height; } sizes[] = {{900, 700}, {300, 200}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        w.resize(s.width, s.height);
        ProcessEvents();
        ASSERT_EQ(w.Content()->size(), QSize(s.width, s.height));
        EXPECT_EQ(QRect(text.Left(), text.Top(), text.Width(), text.Height()), QRect(0, 0, s.width, s.height - 39));
        EXPECT_EQ(QRect(ok.Left(), ok.Top(), ok.Width(), ok.Height()),
                  QRect(s.width - 11 - 84, s.height - 9 - 24, 84, 24));
    }
    // A size below the 64 x 64 minimum is clamped to the minimum.
    w.resize(10, 10);
    ProcessEvents();
    EXPECT_EQ(w.Content()->size(), QSize(64, 64));
    EXPECT_EQ(w.Content()->maximumSize(), QSize(32000, 32000));
    // The window's own limits are its content's (it has no menu bar).
    EXPECT_EQ(w.minimumSize(), QSize(64, 64));
    // Only a lower bound is checked for the window's maximum.
    EXPECT_GE(w.maximumWidth(), 32000);
    EXPECT_GE(w.maximumHeight(), 32000);
}

TEST_F(AboutWindowsTest, LicenseWindowControls) {
    winLicense& w = winLicense::Instance();
    ProcessEvents();
    // Exactly two controls, in creation order.
    ASSERT_EQ(w.Controls().size(), 2u);
    EXPECT_EQ(w.Controls()[0]->Name(), "txtLicense");
    EXPECT_EQ(w.Controls()[1]->Name(), "btnOK");
    EXPECT_EQ(&w.txtLicense(), w.Control("txtLicense"));
    // The accessor returns the same object each time, not a new wrapper.
    EXPECT_EQ(&w.txtLicense(), &w.txtLicense());
    EXPECT_EQ(&w.btnOK(), w.Control("btnOK"));

    DesktopTextArea& t = w.txtLicense();
    EXPECT_EQ(t.Text(), LicenseAgreementText());
    // Not read-only: the user can edit the text, and later tests check that edits stay until OK.
    EXPECT_FALSE(t.ReadOnly());
    EXPECT_TRUE(t.HasBorder());
    EXPECT_TRUE(t.HasVerticalScrollbar());
    EXPECT_FALSE(t.HasHorizontalScrollbar());
    EXPECT_EQ(t.lineWrapMode(), QPlainTextEdit::WidgetWidth) << "long lines wrap";
    EXPECT_FALSE(t.AllowTabs());
    // Not a tab stop, so the Tab key never moves focus onto the text area.
    EXPECT_FALSE(t.TabStop());
    EXPECT_FALSE(t.focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(t.TabIndex(), 0);
    EXPECT_EQ(t.FontName(), "System");
    EXPECT_EQ(t.FontSize(), 14);
    EXPECT_EQ(t.font().family(), QApplication::font().family());
    EXPECT_EQ(t.font().pixelSize(), 14);
    // Locked on all four sides, so it grows and shrinks with the window, as the resize test
    // checks.
    EXPECT_TRUE(t.LockLeft() && t.LockTop() && t.LockRight() && t.LockBottom());
    EXPECT_EQ(t.TextColor()->Value().ToHex(), 0x000000u);
    EXPECT_EQ(t.BackgroundColor()->Value().ToHex(), 0xFFFFFFu);
    EXPECT_EQ(t.palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(t.palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(t.Index(), DesktopUIControl::kNoControlArrayIndex);

    DesktopBevelButton& b = w.btnOK();
    EXPECT_EQ(b.Caption(), "OK");
    EXPECT_TRUE(b.Bold());
    EXPECT_TRUE(b.font().bold());
    EXPECT_EQ(b.FontName(), "Consolas");
    EXPECT_EQ(b.FontSize(), 15);
    EXPECT_TRUE(b.HasBackgroundColor());
    EXPECT_EQ(b.BackgroundColor()->Value(), Color::RGB(128, 255, 128));
    EXPECT_EQ(b.TextColor()->Value().ToHex(), 0x000000u);
    EXPECT_EQ(b.palette().color(QPalette::Active, QPalette::Button), QColor(128, 255, 128));
    EXPECT_EQ(b.palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::black));
    EXPECT_FALSE(b.TabStop());
    EXPECT_FALSE(b.focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(b.AllowFocus());
    EXPECT_EQ(b.TabIndex(), 1);
    EXPECT_FALSE(b.LockLeft() || b.LockTop());
    EXPECT_TRUE(b.LockRight() && b.LockBottom());
    EXPECT_FALSE(b.Value());
    // The caption style values are checked as plain numbers.
    EXPECT_EQ(b.Style().CaptionAlignment, 3);
    EXPECT_EQ(b.Style().CaptionPosition, 1);
    EXPECT_TRUE(b.CaptionFits());
    // CaptionFits is true and the font stays at 15 pixels, so the caption needed no shrinking.
    EXPECT_EQ(b.font().pixelSize(), 15) << "\"OK\" fits at its designed size";
    ExpectCaptionInsideFrame(b);
    // Neither control is a tab stop, so the tab order is empty.
    EXPECT_TRUE(w.TabOrder().empty()) << "neither control is a tab stop";
}

// ---------------------------------------------------------------- licence window: one at a time

TEST_F(AboutWindowsTest, LicenseWindowOpensOnceAndKeepsEditsUntilOK) {
    winLicense::ShowInstance();
    winLicense* first = winLicense::OpenInstance();
    ASSERT_NE(first, nullptr);
    // An edit made before the second request must survive it.
    first->txtLicense().SetText("edited by the user");
    winLicense::ShowInstance();
    ProcessEvents();
    // The second ShowInstance reuses the open window instead of building another.
    EXPECT_EQ(winLicense::OpenInstance(), first) << "the second request builds nothing";
    EXPECT_EQ(OpenWindows<winLicense>().size(), 1u);
    EXPECT_EQ(first->txtLicense().Text(), "edited by the user");
    EXPECT_TRUE(first->isVisible());
}

TEST_F(AboutWindowsTest, OKDiscardsTheLicenseWindowAndTheNextOneShowsTheFullText) {
    winLicense::ShowInstance();
    QPointer<winLicense> first = winLicense::OpenInstance();
    ASSERT_TRUE(first);
    // Clearing and then appending puts user edits in the text area before OK is pressed.
    first->txtLicense().SetText("");
    first->txtLicense().AddText("typed");
    first->btnOK().click();
    // OpenInstance is null as soon as OK is clicked, before any events run.
    EXPECT_EQ(winLicense::OpenInstance(), nullptr) << "closed at once";
    ProcessEvents();
    // The QPointer turns null only once the deferred delete has been processed.
    EXPECT_TRUE(first.isNull()) << "and destroyed";
    EXPECT_TRUE(OpenWindows<winLicense>().empty());

    winLicense::ShowInstance();
    ProcessEvents();
    winLicense* second = winLicense::OpenInstance();
    ASSERT_NE(second, nullptr);
    // A new window starts again from the full text and the designed size.
    EXPECT_EQ(second->txtLicense().Text(), LicenseAgreementText());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->Content()->size(), QSize(600, 576));
    EXPECT_EQ(OpenWindows<winLicense>().size(), 1u);
}

TEST_F(AboutWindowsTest, ResizingDoesNotOutliveTheLicenseWindow) {
    winLicense::ShowInstance();
    // The size and position set here belong to this window alone; the next one is built fresh.
    winLicense::OpenInstance()->resize(800, 300);
    winLicense::OpenInstance()->move(5, 5);
    winLicense::OpenInstance()->btnOK().click();
    ProcessEvents();
    winLicense& again = winLicense::Instance();
    ProcessEvents();
    EXPECT_EQ(again.Content()->size(), QSize(600, 576));
    EXPECT_EQ(again.pos(), CentredTopLeft(again.size(), QGuiApplication::primaryScreen()->availableGeometry()));
}

// ---------------------------------------------------------------- about window: frame

TEST_F(AboutWindowsTest, AboutWindowIsBuiltHiddenAndShownByTheMenu) {
    // Instance alone builds the about window but leaves it hidden; only ShowInstance shows it.
    winAbout& w = winAbout::Instance();
    ProcessEvents();
    EXPECT_FALSE(w.isVisible()) << "building does not show it";
    EXPECT_FALSE(w.DesignVisible());
    winAbout::ShowInstance();
    ProcessEvents();
    EXPECT_EQ(winAbout::OpenInstance(), &w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.pos(), CentredTopLeft(w.size(), QGuiApplication::primaryScreen()->availableGeometry()));
    // A second ShowInstance reuses the open window.
    winAbout::ShowInstance();
    ProcessEvents();
    EXPECT_EQ(OpenWindows<winAbout>().size(), 1u);
}

TEST_F(AboutWindowsTest, AboutWindowFrame) {
    winAbout::ShowInstance();
    winAbout& w = winAbout::Instance();
    ProcessEvents();
    EXPECT_EQ(w.Title(), "About");
    EXPECT_EQ(w.Content()->size(), QSize(234, 398));
    EXPECT_FALSE(w.Resizeable());
    EXPECT_EQ(w.MinimumWidth(), 64);
    EXPECT_EQ(w.MinimumHeight(), 64);
    EXPECT_EQ(w.MaximumWidth(), 32000);
    EXPECT_EQ(w.MaximumHeight(), 32000);
    EXPECT_EQ(w.DefaultLocation(), DesktopWindow::MainScreen);
    EXPECT_EQ(w.MenuBar(), nullptr);
    EXPECT_FALSE(w.HasCloseButton() || w.HasMinimizeButton() || w.HasMaximizeButton() || w.HasFullScreenButton());
    EXPECT_TRUE(w.HasTitleBar());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w.FullScreen());
    ASSERT_TRUE(w.BackgroundColor().has_value());
    EXPECT_EQ(w.BackgroundColor()->Value().ToHex(), 0xFFFFFFu);
    EXPECT_FALSE(w.HasBackgroundColor());
    EXPECT_FALSE(w.Content()->autoFillBackground());
    // The user cannot resize it: the window itself, whose limits the window
    // manager reads, is held at the designed size, not only its content.
    EXPECT_EQ(w.minimumSize(), QSize(234, 398));
    EXPECT_EQ(w.maximumSize(), QSize(234, 398));
    w.resize(600, 700);
    ProcessEvents();
    EXPECT_EQ(w.size(), QSize(234, 398));
    EXPECT_EQ(w.Content()->size(), QSize(234, 398));
}

// ---------------------------------------------------------------- about window: controls

struct AboutRow {
    const char* name;
    int left, top, width, height;
    int tabIndex;
    bool tabStop;
    double fontSize;
    bool bold, underline;
};

// Rows are in the controls' creation order, which is also their tab index order. A font size of 0
// goes with the desktop's own size, as the later check on lblLink shows.
const AboutRow kAboutRows[] = {
    {"lblProgramName", 10, 7, 212, 35, 0, true, 20, false, false},
    {"lblVersionNumber", 10, 54, 212, 27, 1, true, 16, false, false},
    {"lblCopywrite", 10, 93, 212, 59, 2, false, 12, false, false},
    {"Button1", 81, 356, 80, 22, 3, true, 12, true, false},
    {"lblLink", 20, 198, 200, 20, 4, true, 0, false, true},
    {"imgDonate", 24, 239, 190, 105, 5, true, 0, false, false},
    {"btnLicense", 52, 164, 130, 22, 6, true, 12, true, false},
};

TEST_F(AboutWindowsTest, AboutWindowControlsTable) {
    winAbout::ShowInstance();
    winAbout& w = winAbout::Instance();
    ProcessEvents();
    ASSERT_EQ(w.Controls().size(), std::size(kAboutRows));
    for (size_t i = 0; i < std::size(kAboutRows); ++i) {
        const AboutRow& r = kAboutRows[i];
        SCOPED_TRACE(r.name);
        DesktopUIControl& c = C(w, r.name);
        // The table's order must match the window's own control order.
        EXPECT_EQ(w.Controls()[i], &c) << "creation order";
        EXPECT_EQ(c.Widget()->parentWidget(), w.Content());
        EXPECT_EQ(QRect(c.Left(), c.Top(), c.Width(), c.Height()), QRect(r.left, r.top, r.width, r.height));
        EXPECT_TRUE(c.LockLeft() && c.LockTop());
        EXPECT_FALSE(c.LockRight() || c.LockBottom());
        EXPECT_EQ(c.TabIndex(), r.tabIndex);
        EXPECT_EQ(c.TabStop(), r.tabStop);
        EXPECT_EQ(c.FontName(), "System");
        EXPECT_EQ(c.FontSize(), r.fontSize);
        EXPECT_EQ(c.Bold(), r.bold);
        EXPECT_EQ(c.Underline(), r.underline);
        EXPECT_EQ(c.Widget()->font().underline(), r.underline);
        EXPECT_FALSE(c.Italic());
        EXPECT_TRUE(c.Enabled());
        EXPECT_TRUE(c.Widget()->isVisibleTo(&w));
        EXPECT_EQ(c.Tooltip(), "");
        EXPECT_FALSE(c.Transparent());
        EXPECT_TRUE(c.AllowAutoDeactivate());
        EXPECT_EQ(c.Index(), DesktopUIControl::kNoControlArrayIndex);
        EXPECT_TRUE(c.CaptionFits());
    }
    // No two overlap.
    for (size_t i = 0; i < std::size(kAboutRows); ++i)
        for (size_t j = i + 1; j < std::size(kAboutRows); ++j)
            EXPECT_FALSE(
                C(w, kAboutRows[i].name).Widget()->geometry().intersects(C(w, kAboutRows[j].name).Widget()->geometry()))
                << kAboutRows[i].name << " and " << kAboutRows[j].name;

    // The accessors reach the same controls.
    EXPECT_EQ(&w.lblProgramName(), w.Control("lblProgramName"));
    EXPECT_EQ(&w.lblVersionNumber(), w.Control("lblVersionNumber"));
    EXPECT_EQ(&w.lblCopywrite(), w.Control("lblCopywrite"));
    EXPECT_EQ(&w.Button1(), w.Control("Button1"));
    EXPECT_EQ(&w.imgDonate(), w.Control("imgDonate"));
    EXPECT_EQ(&w.btnLicense(), w.Control("btnLicense"));

    // Colours set in code: black labels, a blue link, nothing on the rest.
    for (const char* name : {"lblProgramName", "lblVersionNumber", "lblCopywrite"})
        EXPECT_EQ(w.ControlAs<DesktopLabel>(name).TextColor()->Value().ToHex(), 0x000000u) << name;
    auto& link = w.ControlAs<DesktopLabel>("lblLink");
    EXPECT_EQ(link.TextColor()->Value().ToHex(), 0x0000FFu);
    EXPECT_EQ(link.palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(link.font().underline());
    // lblLink, with size 0, keeps the application font's pixel size.
    EXPECT_EQ(link.font().pixelSize(), QFontInfo(QApplication::font()).pixelSize()) << "the desktop's own size";
    EXPECT_EQ(link.Text(), ProductSettings::MakerDomainText);
    EXPECT_TRUE(w.lblCopywrite().Multiline());
    EXPECT_FALSE(w.lblProgramName().Multiline());
    EXPECT_FALSE(link.Multiline());
    for (const char* name : {"lblProgramName", "lblVersionNumber", "lblCopywrite", "lblLink"}) {
        EXPECT_FALSE(w.ControlAs<DesktopLabel>(name).Selectable()) << name;
        EXPECT_EQ(w.ControlAs<DesktopLabel>(name).textFormat(), Qt::PlainText) << name;
    }

    // Both buttons are marked default, neither cancel.
    for (DesktopButton* b : {&w.Button1(), &w.btnLicense()}) {
        EXPECT_TRUE(b->Default());
        EXPECT_FALSE(b->Cancel());
        EXPECT_EQ(b->MacButtonStyle(), 0);
        EXPECT_TRUE(b->font().bold());
    }
    EXPECT_EQ(w.Button1().Caption(), "OK");
    EXPECT_EQ(w.btnLicense().Caption(), "License Agreement");

    // Keyboard focus: labels never take it; the rest in TabIndex order.
    std::vector<std::string> order;
    for (DesktopUIControl* c : w.TabOrder()) order.push_back(c->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"Button1", "imgDonate", "btnLicense"}));
}

TEST_F(AboutWindowsTest, OpeningFillsNameVersionAndCredits) {
    // Instance alone fills the labels; showing the window is not needed.
    winAbout& w = winAbout::Instance();
    EXPECT_EQ(w.lblProgramName().Text(), "Parcelor");
    EXPECT_EQ(w.lblVersionNumber().Text(), "1.5.0");
    const std::string credits = w.lblCopywrite().Text();
    EXPECT_EQ(credits, std::string("Written by: Tarvick\nCopywrite: ") + ProductSettings::ReleaseDateText +
                           "\nCopywrite by: Tarvick");
    // Three credit lines, so exactly two line ends.
    EXPECT_EQ(Count(credits, "\n"), 2u);
    // Each credit line fits on one line of the label, and all three in it.
    const QFontMetrics fm = w.lblCopywrite().fontMetrics();
    // Each credit line must fit the label's content width, and three line spacings must fit its
    // height, so the multiline label never cuts a line.
    for (const std::string& line : Lines(credits))
        EXPECT_LE(fm.horizontalAdvance(QString::fromStdString(line)), w.lblCopywrite().contentsRect().width()) << line;
    EXPECT_LE(3 * fm.lineSpacing(), w.lblCopywrite().contentsRect().height());
    for (const char* name : {"lblProgramName", "lblVersionNumber"}) {
        auto& l = w.ControlAs<DesktopLabel>(name);
        EXPECT_LE(l.fontMetrics().horizontalAdvance(l.text()), l.contentsRect().width()) << name;
        EXPECT_LE(l.fontMetrics().height(), l.contentsRect().height()) << name;
    }
}

TEST_F(AboutWindowsTest, VersionComesFromTheApplicationObject) {
    DesktopApplication* app = DesktopApplication::Current();
    ASSERT_NE(app, nullptr);
    // Every version field is saved so that the application object can be put back exactly as it
    // was.
    VersionData saved;
    saved.MajorVersion = app->MajorVersion();
    saved.MinorVersion = app->MinorVersion();
    saved.BugVersion = app->BugVersion();
    saved.NonReleaseVersion = app->NonReleaseVersion();
    saved.StageCode = app->StageCode();
    saved.Copyright = app->Copyright();
    saved.Version = app->Version();
    saved.Description = app->Description();
    VersionData other = saved;
    other.MajorVersion = 2;
    other.MinorVersion = 10;
    other.BugVersion = 3;
    // Sets the version before the window is built; the fixture has already closed any about
    // window, so Instance builds a new one that reads these values.
    app->_x_SetVersionData(other);
    const std::string shown = winAbout::Instance().lblVersionNumber().Text();
    // The old values are restored before the check, so later tests see the application's real
    // version whatever the outcome.
    app->_x_SetVersionData(saved);
    // The three numbers are joined by dots: 2, 10 and 3 give "2.10.3".
    EXPECT_EQ(shown, "2.10.3");
}

TEST_F(AboutWindowsTest, CaptionsFitWithTheirButtons) {
    winAbout::ShowInstance();
    winAbout& w = winAbout::Instance();
    ProcessEvents();
    for (DesktopButton* b : {&w.Button1(), &w.btnLicense()}) {
        SCOPED_TRACE(b->Caption());
        ExpectCaptionInsideFrame(*b);
        EXPECT_TRUE(b->CaptionFits());
    }
    // "OK" fits at the designed 12 pixels, so it was not shrunk.
    EXPECT_EQ(w.Button1().font().pixelSize(), 12) << "\"OK\" fits at its designed size";
}

// ---------------------------------------------------------------- about window: actions

TEST_F(AboutWindowsTest, OKHidesTheAboutWindowAndAboutShowsTheSameOneAgain) {
    winAbout::ShowInstance();
    winAbout& w = winAbout::Instance();
    ProcessEvents();
    // Keeps the picture fitted when the window was built, to compare after hiding and showing it
    // again.
    const std::shared_ptr<Picture> fitted = w.imgDonate().Image();
    ASSERT_TRUE(fitted);
    w.Button1().click();
    ProcessEvents();
    EXPECT_FALSE(w.isVisible());
    // OK only hides the window; the same object stays open and is shown again.
    EXPECT_EQ(winAbout::OpenInstance(), &w) << "hidden, not closed";
    winAbout::ShowInstance();
    ProcessEvents();
    EXPECT_EQ(&winAbout::Instance(), &w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.lblVersionNumber().Text(), "1.5.0");
    // The same fitted picture object is still shown, so showing again does not fit it anew.
    EXPECT_EQ(w.imgDonate().Image(), fitted) << "not fitted a second time";
}

TEST_F(AboutWindowsTest, AClosedAboutWindowIsNeverYieldedAgain) {
    QPointer<winAbout> first = &winAbout::Instance();
    // Close, unlike OK, ends the window: OpenInstance is null at once and the object is deleted
    // once events are processed.
    first->Close();
    EXPECT_EQ(winAbout::OpenInstance(), nullptr);
    ProcessEvents();
    EXPECT_TRUE(first.isNull());
    // A later Instance builds a new window, filled as usual.
    winAbout& second = winAbout::Instance();
    EXPECT_EQ(second.lblProgramName().Text(), "Parcelor");
}

TEST_F(AboutWindowsTest, TheLinkAndThePictureOpenTheirAddressesOnEveryPress) {
    winAbout::ShowInstance();
    winAbout& w = winAbout::Instance();
    ProcessEvents();
    QWidget* link = C(w, "lblLink").Widget();
    QWidget* picture = w.imgDonate().Widget();
    // Two presses at opposite corners of the 200 x 20 link, and two on the 190 x 105 picture: at
    // its centre (95, 52) and at its bottom-left pixel (0, 104).
    const struct {
        QWidget* target;
        QPoint at;
        const char* url;
    } presses[] = {
        {link, QPoint(1, 1), ProductSettings::MakerSiteURL},
        {link, QPoint(199, 19), ProductSettings::MakerSiteURL},
        {picture, QPoint(95, 52), ProductSettings::DonationPageURL},
        {picture, QPoint(0, 104), ProductSettings::DonationPageURL},
    };
    for (const auto& p : presses) {
        // Queues one empty answer for the ShowURL request each press is expected to make.
        Dialogs::SetNextAnswer("");
        Press(p.target, p.at);
    }
    // The hook records each request in order, so request i belongs to press i.
    const std::vector<Dialogs::Shown> shown = Dialogs::TakeShown();
    ASSERT_EQ(shown.size(), std::size(presses));
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].kind, Dialogs::Kind::ShowURL);
        EXPECT_EQ(shown[i].text, presses[i].url);
    }
    // The link opens the site's address, not the domain it shows.
    EXPECT_NE(std::string(ProductSettings::MakerSiteURL), w.ControlAs<DesktopLabel>("lblLink").Text());
    // The handlers hand back False every time.
    Dialogs::SetNextAnswer("");
    Dialogs::SetNextAnswer("");
    EXPECT_FALSE(w.lblLink_MouseDown(w.ControlAs<DesktopLabel>("lblLink"), 3, 4));
    EXPECT_FALSE(w.imgDonate_MouseDown(w.imgDonate(), 3, 4));
}

TEST_F(AboutWindowsTest, AnAddressTheDesktopCannotOpenIsIgnored) {
    winAbout::ShowInstance();
    winAbout& w = winAbout::Instance();
    ProcessEvents();
    // Both URL requests are answered as not opened; the third answer stays queued unless something
    // else, such as a message box, asks for an answer.
    Dialogs::SetNextAnswer(Dialogs::kURLNotOpened);
    Dialogs::SetNextAnswer(Dialogs::kURLNotOpened);
    Dialogs::SetNextAnswer("OK");  // would answer a message box, if one came
    Press(C(w, "lblLink").Widget(), QPoint(5, 5));
    Press(w.imgDonate().Widget(), QPoint(5, 5));
    // One answer left means the failed opening showed no message.
    EXPECT_EQ(Dialogs::PendingAnswers(), 1u) << "no message";
    const std::vector<Dialogs::Shown> shown = Dialogs::TakeShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, Dialogs::Kind::ShowURL);
    EXPECT_EQ(shown[1].kind, Dialogs::Kind::ShowURL);
    // The window stays open and visible after a failed opening.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(winAbout::OpenInstance(), &w);
}

TEST_F(AboutWindowsTest, LicenseAgreementButtonShowsOneLicenseWindowBesideTheAboutWindow) {
    winAbout::ShowInstance();
    winAbout& about = winAbout::Instance();
    ProcessEvents();
    ASSERT_EQ(winLicense::OpenInstance(), nullptr);
    // The licence button opens the licence window and leaves the about window visible.
    about.btnLicense().click();
    ProcessEvents();
    winLicense* license = winLicense::OpenInstance();
    ASSERT_NE(license, nullptr);
    EXPECT_TRUE(license->isVisible());
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(license->txtLicense().Text(), LicenseAgreementText());

    license->txtLicense().SetText("kept");
    // A second click reuses the open licence window and keeps its edited text.
    about.btnLicense().click();
    ProcessEvents();
    EXPECT_EQ(winLicense::OpenInstance(), license);
    EXPECT_EQ(OpenWindows<winLicense>().size(), 1u);
    EXPECT_EQ(license->txtLicense().Text(), "kept");

    // Each closes on its own: OK on the licence window leaves the about window.
    about.Button1().click();
    ProcessEvents();
    EXPECT_TRUE(license->isVisible()) << "hiding the about window leaves the licence window";
    winAbout::ShowInstance();
    // OK on the licence window closes only that window; the about window, shown again just before,
    // stays open.
    license->btnOK().click();
    ProcessEvents();
    EXPECT_EQ(winLicense::OpenInstance(), nullptr);
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(winAbout::OpenInstance(), &about);
}

// ---------------------------------------------------------------- the donation picture

TEST_F(AboutWindowsTest, PictureIsStretchedToFillItsViewer) {
    // Sizes equal to, smaller than, wider than and exactly the viewer's, and a tall odd-width one;
    // each is stretched to 190 x 105 whatever its shape.
    const struct { int width, height; } sizes[] = {{380, 210}, {50, 20}, {1000, 100}, {190, 105}, {7, 300}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        // Drops the window and the cached picture, so the new file is read.
        CloseAll();
        WritePicture(Quarters(s.width, s.height));
        winAbout& w = winAbout::Instance();
        const std::shared_ptr<Picture> shown = w.imgDonate().Image();
        ASSERT_TRUE(shown);
        ASSERT_EQ(QSize(shown->Width(), shown->Height()), QSize(190, 105));
        // Each quarter of the source fills the same quarter of the viewer,
        // with every pixel the screen has for it.
        const QImage& image = shown->Image();
        // The fitted image holds one pixel per device pixel. At ratio 1.5 it is 285 x 158, because
        // 105 x 1.5 = 157.5 rounds up.
        const qreal ratio = image.devicePixelRatio();
        EXPECT_EQ(image.size(), QSize(std::ceil(190 * ratio), std::ceil(105 * ratio)));
        auto at = [&](int x, int y) { return image.pixelColor(int(x * ratio), int(y * ratio)); };
        // Sample points sit 2 pixels in from each corner, away from the seams between quarters;
        // even the 7-wide picture's unequal halves land on the right sides.
        EXPECT_EQ(at(2, 2), kTopLeft);
        EXPECT_EQ(at(187, 2), kTopRight);
        EXPECT_EQ(at(2, 102), kBottomLeft);
        EXPECT_EQ(at(187, 102), kBottomRight);
        EXPECT_EQ(at(40, 20), kTopLeft);
        EXPECT_EQ(at(150, 85), kBottomRight);
        // The shared picture stays as loaded.
        const std::shared_ptr<Picture> shared = DonatePayPal();
        ASSERT_TRUE(shared);
        // The cached picture keeps its loaded size, and the viewer holds a separate stretched
        // copy.
        EXPECT_EQ(QSize(shared->Width(), shared->Height()), QSize(s.width, s.height));
        EXPECT_NE(shared, shown);
    }
}

TEST_F(AboutWindowsTest, MissingOrUnreadablePictureLeavesTheViewerEmpty) {
    const struct {
        const char* what;
        // Two values are markers, not file contents: "-" means no file and "fifo" a named pipe.
        std::string bytes;  // "-": no file; "fifo": a named pipe of that name
    } cases[] = {
        {"missing", "-"},
        {"empty", ""},
        {"not a picture", "this is text, not a PNG"},
        {"cut off", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"a pipe", "fifo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseAll();
        // Removes the file first so mkfifo can create the pipe; removing a missing file just
        // returns false.
        std::filesystem::remove(dir.Path() / "DonatePayPal.png");
        if (c.bytes == "fifo") {
            ASSERT_EQ(::mkfifo((dir.Path() / "DonatePayPal.png").c_str(), 0600), 0);
        } else if (c.bytes != "-") {
            dir.Write("DonatePayPal.png", c.bytes);
        }
        winAbout::ShowInstance();
        winAbout& w = winAbout::Instance();
        ProcessEvents();
        // In every case the viewer has no picture, yet the window is complete, filled and shown.
        EXPECT_FALSE(w.imgDonate().Image());
        EXPECT_EQ(w.Controls().size(), 7u);
        EXPECT_EQ(w.lblVersionNumber().Text(), "1.5.0");
        EXPECT_TRUE(w.isVisible());
        (void)w.imgDonate().grab();  // paints with nothing to paint
        Dialogs::SetNextAnswer("");
        Press(w.imgDonate().Widget(), QPoint(5, 5));
        // The press still opens the donation page without a picture.
        EXPECT_EQ(Dialogs::TakeShown().size(), 1u) << "the empty viewer still opens the donation page";
        w.Button1().click();
        EXPECT_FALSE(w.isVisible());
    }
}

// DonatePayPal loads the picture once and then returns the same object.
TEST_F(AboutWindowsTest, PictureIsLoadedOnceAndShared) {
    const std::shared_ptr<Picture> first = DonatePayPal();
    ASSERT_TRUE(first);
    EXPECT_EQ(DonatePayPal(), first);
    // Once loaded, the file no longer matters.
    std::filesystem::remove(dir.Path() / "DonatePayPal.png");
    EXPECT_EQ(DonatePayPal(), first);
    WritePicture(Quarters(20, 20));
    // Neither removing nor rewriting the file changes the cached picture, which stays 380 wide.
    EXPECT_EQ(DonatePayPal(), first);
    EXPECT_EQ(first->Width(), 380);
    // A new about window gets the same shared picture to fit.
    EXPECT_EQ(winAbout::Instance().imgDonate().Image()->Width(), 190);
    EXPECT_EQ(DonatePayPal(), first);
}

// A failed load is not cached: after two nulls, the file written later is loaded on the next call.
TEST_F(AboutWindowsTest, APictureThatAppearsLaterIsLoadedThen) {
    std::filesystem::remove(dir.Path() / "DonatePayPal.png");
    EXPECT_EQ(DonatePayPal(), nullptr);
    EXPECT_EQ(DonatePayPal(), nullptr);
    WritePicture(Quarters(30, 30));
    const std::shared_ptr<Picture> loaded = DonatePayPal();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Width(), 30);
    EXPECT_EQ(DonatePayPal(), loaded);
}

TEST(DonationPicture, TheBuildDrawsOneThatFitsTheViewer) {
    // The build writes the picture beside the executable.
    const QImage image(QStringLiteral(PARCELOR_BINARY_DIR "/DonatePayPal.png"));
    ASSERT_FALSE(image.isNull());
    // The width-to-height ratio equals the viewer's 190:105, as with 380 x 210, so stretching does
    // not distort it.
    EXPECT_EQ(image.width() * 105, image.height() * 190) << "the viewer's shape, so stretching keeps it";
    EXPECT_TRUE(image.hasAlphaChannel());
    // A transparent corner pixel and an opaque centre.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "rounded corners";
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2).alpha(), 255);
}

// Each side must be from 1 to 32767; 0, negative or 32768 throw RuntimeException. A valid picture
// starts fully transparent.
TEST(PictureTest, SidesOutsideTheRangeAreRefused) {
    const struct {
        int width, height;
        bool ok;
    } cases[] = {{1, 1, true}, {32767, 1, true}, {0, 5, false}, {5, 0, false}, {-1, 5, false}, {32768, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        if (c.ok) {
            Picture p(c.width, c.height);
            EXPECT_EQ(p.Width(), c.width);
            EXPECT_EQ(p.Image().pixelColor(0, 0).alpha(), 0) << "transparent";
        } else {
            EXPECT_THROW(Picture(c.width, c.height), RuntimeException);
        }
    }
}

// ---------------------------------------------------------------- readability

void ExpectAboutReadable(winAbout& w) {
    const QColor window = w.palette().color(QPalette::Window);
    for (const char* name : {"lblProgramName", "lblVersionNumber", "lblCopywrite", "lblLink"}) {
        const QPalette& p = w.Control(name)->Widget()->palette();
        EXPECT_GE(Contrast(p.color(QPalette::Active, QPalette::WindowText), window), 7.0) << name;
    }
    for (const char* name : {"Button1", "btnLicense"}) {
        const QPalette& p = w.Control(name)->Widget()->palette();
        EXPECT_GE(
            Contrast(p.color(QPalette::Active, QPalette::ButtonText), p.color(QPalette::Active, QPalette::Button)), 7.0)
            << name;
    }
}

// Both the active and inactive text colours are checked, so the text stays readable when the
// window loses focus.
void ExpectLicenseReadable(winLicense& w) {
    const QPalette& t = w.txtLicense().palette();
    EXPECT_GE(Contrast(t.color(QPalette::Active, QPalette::Text), t.color(QPalette::Active, QPalette::Base)), 7.0);
    EXPECT_GE(Contrast(t.color(QPalette::Inactive, QPalette::Text), t.color(QPalette::Inactive, QPalette::Base)), 7.0);
    const QPalette& b = w.btnOK().palette();
    EXPECT_GE(Contrast(b.color(QPalette::Active, QPalette::ButtonText), b.color(QPalette::Active, QPalette::Button)),
              7.0);
}

TEST_F(AboutWindowsTest, ReadableOnALightDesktop) {
    winAbout::ShowInstance();
    winLicense::ShowInstance();
    ProcessEvents();
    ExpectAboutReadable(winAbout::Instance());
    ExpectLicenseReadable(winLicense::Instance());
}

TEST_F(AboutWindowsTest, ReadableOnADarkDesktopAlsoAfterAThemeChange) {
    const QPalette saved = QApplication::palette();
    // Built on a dark desktop ...
    QApplication::setPalette(DarkPalette());
    winAbout::ShowInstance();
    winLicense::ShowInstance();
    ProcessEvents();
    {
        SCOPED_TRACE("built dark");
        ExpectAboutReadable(winAbout::Instance());
        ExpectLicenseReadable(winLicense::Instance());
        // On a dark desktop the about window fills its content with its own white, so its black
        // labels stay readable.
        EXPECT_TRUE(winAbout::Instance().Content()->autoFillBackground()) << "takes its white after all";
    }
    // ... then back to light, and dark again while open.
    QApplication::setPalette(saved);
    ProcessEvents();
    {
        SCOPED_TRACE("light again");
        // Back on the light palette, the fill is off again and the window takes the desktop's
        // colour.
        EXPECT_FALSE(winAbout::Instance().Content()->autoFillBackground());
        EXPECT_EQ(winAbout::Instance().palette().color(QPalette::Window), saved.color(QPalette::Window));
        ExpectAboutReadable(winAbout::Instance());
    }
    QApplication::setPalette(DarkPalette());
    ProcessEvents();
    {
        SCOPED_TRACE("dark while open");
        ExpectAboutReadable(winAbout::Instance());
        ExpectLicenseReadable(winLicense::Instance());
    }
    // The saved palette is restored so later tests start on the default desktop palette.
    QApplication::setPalette(saved);
    ProcessEvents();
}

}  // namespace
