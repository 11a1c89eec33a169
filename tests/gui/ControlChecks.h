#pragma once
// Checks on the window's controls shared by the window tests.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <stdexcept>
#include <string>

#include "GuiTestSupport.h"
#include "platform/desktop/DesktopControls.h"
#include "platform/desktop/DesktopCustomButton.h"
#include "platform/desktop/DesktopProgressBar.h"
#include "platform/desktop/DesktopWindow.h"

enum class Kind { Label, TextField, Popup, Group, Radio, Check, Button, Progress, TextArea };

// A fixture holding one window of the given class, created afresh for each
// test, with its controls looked up by name.
template <class Window>
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        w = DesktopWindow::Create<Window>();
        ProcessEvents();
    }
    void TearDown() override { delete w; }
    DesktopUIControl& C(const char* name) {
        DesktopUIControl* c = w->Control(name);
        if (c == nullptr) throw std::runtime_error(std::string("missing ") + name);
        return *c;
    }
    Window* w = nullptr;
};

// The caption or text a control of the kind shows ("" for a kind without one).
inline std::string Caption(DesktopUIControl& c, Kind k) {
    switch (k) {
        case Kind::Label: return dynamic_cast<DesktopLabel&>(c).Text();
        case Kind::TextField: return dynamic_cast<DesktopTextField&>(c).Text();
        case Kind::Group: return dynamic_cast<DesktopGroupBox&>(c).Caption();
        case Kind::Radio: return dynamic_cast<DesktopRadioButton&>(c).Caption();
        case Kind::Check: return dynamic_cast<DesktopCheckBox&>(c).Caption();
        case Kind::Button: return dynamic_cast<DesktopCustomButton&>(c).Caption();
        case Kind::TextArea: return dynamic_cast<DesktopTextArea&>(c).Text();
        default: return "";
    }
}

// The control is of the kind's class, and so is its widget on the Qt side.
inline bool HasClass(DesktopUIControl* c, Kind k) {
    switch (k) {
        case Kind::Label: return dynamic_cast<DesktopLabel*>(c) && qobject_cast<QLabel*>(c->Widget());
        case Kind::TextField: return dynamic_cast<DesktopTextField*>(c) && qobject_cast<QLineEdit*>(c->Widget());
        case Kind::Popup: return dynamic_cast<DesktopPopupMenu*>(c) && qobject_cast<QComboBox*>(c->Widget());
        case Kind::Group: return dynamic_cast<DesktopGroupBox*>(c) && qobject_cast<QGroupBox*>(c->Widget());
        case Kind::Radio: return dynamic_cast<DesktopRadioButton*>(c) && qobject_cast<QRadioButton*>(c->Widget());
        case Kind::Check: return dynamic_cast<DesktopCheckBox*>(c) && qobject_cast<QCheckBox*>(c->Widget());
        case Kind::Button: return dynamic_cast<DesktopCustomButton*>(c) && qobject_cast<QAbstractButton*>(c->Widget());
        case Kind::Progress: return dynamic_cast<DesktopProgressBar*>(c) && qobject_cast<QProgressBar*>(c->Widget());
        case Kind::TextArea: return dynamic_cast<DesktopTextArea*>(c) && qobject_cast<QPlainTextEdit*>(c->Widget());
    }
    return false;
}

// The control sits in the named group box, or on the window itself when
// `parent` is null.
inline void ExpectParent(DesktopWindow& w, DesktopUIControl& c, const char* parent) {
    QWidget* widget = c.Widget();
    if (parent == nullptr) {
        EXPECT_EQ(c.Parent(), nullptr);
        EXPECT_EQ(widget->parentWidget(), w.Content());
    } else {
        ASSERT_NE(c.Parent(), nullptr);
        EXPECT_EQ(c.Parent()->Name(), parent);
        DesktopUIControl* box = w.Control(parent);
        ASSERT_NE(box, nullptr) << "missing " << parent;
        EXPECT_EQ(widget->parentWidget(), box->Widget());
    }
}

// A popup menu as created: no rows, none chosen.
inline void ExpectEmptyPopup(DesktopUIControl& c) {
    auto& pop = dynamic_cast<DesktopPopupMenu&>(c);
    EXPECT_EQ(pop.RowCount(), 0);
    EXPECT_EQ(pop.SelectedRowIndex(), -1);
    EXPECT_EQ(pop.InitialValue(), "");
}

// Font: the desktop's family, bold or regular, at the designed size (0:
// the desktop's own), or a little smaller had the caption not fitted.
inline void ExpectDesignedFont(DesktopUIControl& c, double size, bool bold) {
    EXPECT_EQ(c.FontName(), "System");
    EXPECT_EQ(c.FontSize(), size);
    EXPECT_EQ(c.FontUnit(), 0);
    EXPECT_EQ(c.Bold(), bold);
    EXPECT_FALSE(c.Italic());
    EXPECT_FALSE(c.Underline());
    const QFont f = c.Widget()->font();
    EXPECT_EQ(f.bold(), bold);
    EXPECT_FALSE(f.italic());
    EXPECT_FALSE(f.underline());
    EXPECT_EQ(f.family(), QApplication::font().family());
    const int designed = size > 0 ? static_cast<int>(size) : QFontInfo(QApplication::font()).pixelSize();
    EXPECT_LE(f.pixelSize(), designed);
    EXPECT_GE(f.pixelSize(), designed - 3);
}

// Colours set in code, and only those: black text on labels, black on white
// in text fields and areas; every other control keeps the window's colours.
inline void ExpectColoursSetInCode(DesktopUIControl& c, Kind kind) {
    QWidget* widget = c.Widget();
    const QPalette& pal = widget->palette();
    const auto blackOnWhite = [&](const auto& t) {
        ASSERT_TRUE(t.TextColor().has_value());
        ASSERT_TRUE(t.BackgroundColor().has_value());
        EXPECT_EQ(t.TextColor()->Value().ToHex(), 0x000000u);
        EXPECT_EQ(t.BackgroundColor()->Value().ToHex(), 0xFFFFFFu);
        EXPECT_EQ(pal.color(QPalette::Active, QPalette::Text), QColor(Qt::black));
        EXPECT_EQ(pal.color(QPalette::Active, QPalette::Base), QColor(Qt::white));
    };
    switch (kind) {
        case Kind::Label: {
            auto& l = dynamic_cast<DesktopLabel&>(c);
            ASSERT_TRUE(l.TextColor().has_value());
            EXPECT_EQ(l.TextColor()->Value().ToHex(), 0x000000u);
            EXPECT_EQ(pal.color(QPalette::Active, QPalette::WindowText), QColor(Qt::black));
            break;
        }
        case Kind::TextField: blackOnWhite(dynamic_cast<DesktopTextField&>(c)); break;
        case Kind::TextArea: blackOnWhite(dynamic_cast<DesktopTextArea&>(c)); break;
        default: EXPECT_FALSE(widget->testAttribute(Qt::WA_SetPalette)) << "keeps the window's colours"; break;
    }
}

// Visibility: the control's own, and on the window.
inline void ExpectVisibility(DesktopWindow& w, DesktopUIControl& c, bool ownVisible, bool shown) {
    EXPECT_EQ(c.Visible(), ownVisible);
    EXPECT_EQ(c.Widget()->isHidden(), !ownVisible);
    EXPECT_EQ(c.Widget()->isVisibleTo(&w), shown);
}

// Values every designed control shares.
inline void ExpectSharedDesignValues(DesktopUIControl& c) {
    EXPECT_EQ(c.Tooltip(), "");
    EXPECT_FALSE(c.Transparent());
    EXPECT_TRUE(c.AllowAutoDeactivate());
    EXPECT_EQ(c.Index(), -2147483648LL);
}

// Checks with Qt's own measures that each caption fits its control.
inline void ExpectCaptionFits(DesktopUIControl& c, Kind kind) {
    QWidget* widget = c.Widget();
    const QFontMetrics fm = widget->fontMetrics();
    const QSize size = widget->size();
    switch (kind) {
        case Kind::Label: {
            auto& l = dynamic_cast<DesktopLabel&>(c);
            EXPECT_LE(fm.horizontalAdvance(l.text()), l.contentsRect().width());
            EXPECT_LE(fm.height(), l.contentsRect().height());
            EXPECT_LE(l.sizeHint().width(), size.width());
            EXPECT_LE(l.sizeHint().height(), size.height());
            break;
        }
        case Kind::TextField: {
            auto& t = dynamic_cast<DesktopTextField&>(c);
            EXPECT_LE(t.minimumSizeHint().height(), size.height());
            EXPECT_LE(t.sizeHint().height(), size.height());
            EXPECT_LE(fm.horizontalAdvance(t.text()) + 8, size.width());
            break;
        }
        case Kind::Popup: {
            auto& p = dynamic_cast<DesktopPopupMenu&>(c);
            QStyleOptionComboBox opt;
            opt.initFrom(&p);
            opt.rect = p.rect();
            opt.editable = false;
            opt.frame = true;
            const QRect field = p.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &p);
            EXPECT_LE(fm.height(), field.height());
            for (int i = 0; i < p.count(); ++i)
                EXPECT_LE(fm.horizontalAdvance(p.itemText(i)), field.width()) << p.itemText(i).toStdString();
            EXPECT_LE(p.minimumSizeHint().height(), size.height());
            break;
        }
        case Kind::Group: {
            auto& g = dynamic_cast<DesktopGroupBox&>(c);
            EXPECT_LE(g.minimumSizeHint().width(), size.width());
            EXPECT_LE(fm.horizontalAdvance(g.title()), size.width());
            break;
        }
        case Kind::Radio:
        case Kind::Check: {
            auto& b = dynamic_cast<QAbstractButton&>(*widget);
            EXPECT_LE(b.sizeHint().width(), size.width());
            EXPECT_LE(b.sizeHint().height(), size.height());
            const int indicator = b.style()->pixelMetric(
                kind == Kind::Radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, &b);
            EXPECT_LE(indicator + fm.horizontalAdvance(b.text()), size.width());
            break;
        }
        case Kind::Button: {
            auto& b = dynamic_cast<DesktopCustomButton&>(c);
            const QString caption = QString::fromStdString(b.Caption());
            // The caption with room to spare inside the rounded border.
            EXPECT_LE(fm.horizontalAdvance(caption) + 2 * 8, size.width());
            EXPECT_LE(fm.boundingRect(caption).width() + 2 * 8, size.width());
            EXPECT_LE(fm.height(), size.height());
            break;
        }
        case Kind::TextArea: {
            auto& a = dynamic_cast<DesktopTextArea&>(c);
            EXPECT_LE(fm.height() + 2 * a.frameWidth(), size.height());
            break;
        }
        case Kind::Progress: EXPECT_FALSE(dynamic_cast<DesktopProgressBar&>(c).isTextVisible()); break;
    }
    EXPECT_TRUE(c.CaptionFits());
}

// The control's caption or text stands out from what it is drawn on.
inline void ExpectControlReadable(DesktopUIControl& c, Kind kind, const QColor& window) {
    const QPalette& p = c.Widget()->palette();
    switch (kind) {
        case Kind::Label:
        case Kind::Radio:
        case Kind::Check:
            EXPECT_GE(Contrast(p.color(QPalette::Active, QPalette::WindowText), window), 7.0);
            EXPECT_GE(Contrast(p.color(QPalette::Inactive, QPalette::WindowText), window), 7.0);
            EXPECT_GE(Contrast(p.color(QPalette::Disabled, QPalette::WindowText), window), 3.0);
            break;
        case Kind::Group:
            // The title is drawn in the window-text or text colour, by style.
            EXPECT_GE(Contrast(p.color(QPalette::Active, QPalette::WindowText), window), 7.0);
            EXPECT_GE(Contrast(p.color(QPalette::Active, QPalette::Text), window), 7.0);
            break;
        case Kind::TextField:
        case Kind::TextArea:
            EXPECT_GE(Contrast(p.color(QPalette::Active, QPalette::Text), p.color(QPalette::Active, QPalette::Base)),
                      7.0);
            EXPECT_GE(
                Contrast(p.color(QPalette::Disabled, QPalette::Text), p.color(QPalette::Disabled, QPalette::Base)),
                3.0);
            break;
        case Kind::Popup:
            EXPECT_GE(
                Contrast(p.color(QPalette::Active, QPalette::ButtonText), p.color(QPalette::Active, QPalette::Button)),
                7.0);
            break;
        case Kind::Button: {
            // Drawn in the button's own colours, whatever the desktop's theme.
            auto& b = dynamic_cast<DesktopCustomButton&>(c);
            const auto q = [](Color x) { return QColor(x.Red, x.Green, x.Blue); };
            if (b.isEnabled()) EXPECT_GE(Contrast(q(b.TextColorNow()), q(b.FaceColorNow())), 7.0);
            else EXPECT_GE(Contrast(q(b.TextColorNow()), q(b.FaceColorNow())), 1.5);
            EXPECT_GE(Contrast(q(b.BorderColorNow()), window), 1.3);
            break;
        }
        case Kind::Progress:
            // The filled part stands out from the empty groove.
            EXPECT_GE(
                Contrast(p.color(QPalette::Active, QPalette::Highlight), p.color(QPalette::Active, QPalette::Base)),
                1.5);
            break;
    }
}

// Every control of the rows (each names one and its kind) stands out from
// the window, whose own colour is `windowColour`.
template <class Rows>
void ExpectRowsReadable(DesktopWindow& w, const Rows& rows, const QColor& windowColour) {
    const QColor window = w.palette().color(QPalette::Window);
    EXPECT_EQ(window, windowColour);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ExpectControlReadable(*w.Control(r.name), r.kind, window);
    }
}
