#pragma once
// GoogleTest prints these Qt values by their content, so a failed comparison
// shows the texts, bytes and dates instead of raw object bytes. Every test
// program sees these declarations (the test support adds this header to each).
#include <iosfwd>

class QByteArray;
class QDate;
class QString;
class QVariant;

void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QByteArray& bytes, std::ostream* out);
void PrintTo(const QDate& date, std::ostream* out);
void PrintTo(const QVariant& value, std::ostream* out);
