#pragma once
// Checks on the window's controls shared by the window tests.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "platform/desktop/DesktopControls.h"
#include "platform/desktop/DesktopCustomButton.h"
#include "platform/desktop/DesktopProgressBar.h"
#include "GuiTestSupport.h"

enum class Kind { Label, TextField, Popup, Group, Radio, Check, Button, Progress, TextArea };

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
            const int indicator = b.style()->pixelMetric(kind == Kind::Radio ? QStyle::PM_ExclusiveIndicatorWidth
                                                                             : QStyle::PM_IndicatorWidth,
                                                         nullptr, &b);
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
        case Kind::Progress:
            EXPECT_FALSE(dynamic_cast<DesktopProgressBar&>(c).isTextVisible());
            break;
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
            EXPECT_GE(Contrast(p.color(QPalette::Disabled, QPalette::Text),
                               p.color(QPalette::Disabled, QPalette::Base)),
                      3.0);
            break;
        case Kind::Popup:
            EXPECT_GE(Contrast(p.color(QPalette::Active, QPalette::ButtonText),
                               p.color(QPalette::Active, QPalette::Button)),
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
            EXPECT_GE(Contrast(p.color(QPalette::Active, QPalette::Highlight),
                               p.color(QPalette::Active, QPalette::Base)),
                      1.5);
            break;
    }
}
