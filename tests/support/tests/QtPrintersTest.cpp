// What a failed comparison of Qt values prints.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// Expects gtest to print a QString quoted, with quotes and control characters escaped, a null
// QString distinctly from an empty one, a QByteArray with unprintable bytes as hex escapes, and
// dates in ISO form or as invalid.
TEST(QtPrinters, TextsBytesAndDatesPrintTheirContent)
{
    using ::testing::PrintToString;
    EXPECT_EQ(PrintToString(QStringLiteral("Sì \"no\"\r\n")), "\"Sì \\\"no\\\"\\r\\n\"");
    EXPECT_EQ(PrintToString(QString()), "QString(null)");
    EXPECT_EQ(PrintToString(QString(QLatin1String(""))), "\"\"");
    // The length 3 keeps the embedded zero byte, where the literal alone would end.
    EXPECT_EQ(PrintToString(QByteArray("A\0\xff", 3)), "QByteArray(\"A\\x00\\xff\")");
    EXPECT_EQ(PrintToString(QDate(2024, 2, 29)), "QDate(2024-02-29)");
    EXPECT_EQ(PrintToString(QDate()), "QDate(invalid)");
}

// Expects each QVariant to print its type name and then its value printed as that type, so nested
// values keep their own form.
TEST(QtPrinters, VariantsPrintTheirTypeAndValue)
{
    using ::testing::PrintToString;
    EXPECT_EQ(PrintToString(QVariant()), "QVariant(invalid)");
    EXPECT_EQ(PrintToString(QVariant(QStringLiteral("abc"))), "QVariant(QString, \"abc\")");
    EXPECT_EQ(PrintToString(QVariant(42)), "QVariant(int, 42)");
    EXPECT_EQ(PrintToString(QVariant(QDate(2024, 1, 5))), "QVariant(QDate, QDate(2024-01-05))");
    EXPECT_EQ(PrintToString(QVariant(QByteArray("x"))), "QVariant(QByteArray, QByteArray(\"x\"))");
    // Lists of texts print element by element.
    EXPECT_EQ(PrintToString(QList<QString>{QStringLiteral("a"), QStringLiteral("b")}), "{ \"a\", \"b\" }");
}

} // namespace
