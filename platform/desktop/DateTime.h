#pragma once
// A moment in local time, written as text in the user's locale.
#include <QDateTime>
#include <cstdint>
#include <string>

class DateTime {
public:
    // How much of the date or the time is written.
    enum FormatStyles : int64_t { Short = 1 };

    // The present moment, in the local time zone.
    static DateTime Now();

    // The date, a space, then the time, each in the current locale's form
    // for `dateStyle` and `timeStyle`.
    std::string ToString(FormatStyles dateStyle, FormatStyles timeStyle) const;

private:
    explicit DateTime(QDateTime moment) : mMoment(std::move(moment)) {}
    QDateTime mMoment;
};
