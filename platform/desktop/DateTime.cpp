/*
 * Writes a moment as locale text, with Qt's system locale choosing the form.
 */
#include "platform/desktop/DateTime.h"

#include <QLocale>

namespace {
// Every style maps to QLocale's short form; Short is the only style FormatStyles defines.
QLocale::FormatType FormatOf(DateTime::FormatStyles) { return QLocale::ShortFormat; }
}  // namespace

DateTime DateTime::Now() { return DateTime(QDateTime::currentDateTime()); }

std::string DateTime::ToString(FormatStyles dateStyle, FormatStyles timeStyle) const {
    const QLocale locale = QLocale::system();
    const QString text = locale.toString(mMoment.date(), FormatOf(dateStyle)) + ' ' +
                         locale.toString(mMoment.time(), FormatOf(timeStyle));
    return text.toStdString();
}
