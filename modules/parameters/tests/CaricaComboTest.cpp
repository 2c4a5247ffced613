/*
 * Tests CaricaCombo against a voci table created in an empty database file for each test. It
 * checks that order is kept with a Null passed over and nothing chosen, that no rows leave the
 * list untouched, and that an unknown column throws.
 */
#include "modules/parameters/CaricaCombo.h"
#include "platform/db/Connection.h"
#include "platform/errors/Error.h"
#include "tests/support/TempDirTest.h"

#include <QComboBox>
#include <QFile>

#include <gtest/gtest.h>

using torparametri::CaricaCombo;

namespace {

class CaricaComboTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        const QString file = writeFile(QStringLiteral("liste.mdb"), QByteArray());
        db = platform::db::Connection::open(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + file);
        db->execute(QStringLiteral("CREATE TABLE voci (id counter primary key, codice text(20))"));
        // The list starts with one entry, so a test can tell whether CaricaCombo emptied it.
        list.addItems({QStringLiteral("vecchia")});
    }

    QStringList items() const
    {
        QStringList texts;
        for (int i = 0; i < list.count(); ++i)
            texts << list.itemText(i);
        return texts;
    }

    platform::db::ConnectionPtr db;
    QComboBox list;
};

TEST_F(CaricaComboTest, ListsTheRowsInTheirOrderPassingOverNull)
{
    for (const QVariant& codice : {QVariant(QStringLiteral("B")), QVariant(), QVariant(QStringLiteral("A"))})
        db->execute(QStringLiteral("INSERT INTO voci (codice) VALUES (?)"), {codice});
    // The column is asked for in upper case and is still found.
    CaricaCombo(db->openRecordset(QStringLiteral("select codice from voci order by id")), QStringLiteral("CODICE"), &list);
    EXPECT_EQ(items(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(list.currentIndex(), -1);
}

TEST_F(CaricaComboTest, NoRowsLeaveTheListAsItWas)
{
    CaricaCombo(db->openRecordset(QStringLiteral("select codice from voci")), QStringLiteral("codice"), &list);
    EXPECT_EQ(items(), QStringList{QStringLiteral("vecchia")});
}

TEST_F(CaricaComboTest, AMissingColumnIsAnError)
{
    // One row is needed: with none, CaricaCombo returns before reading any column and would not
    // throw.
    db->execute(QStringLiteral("INSERT INTO voci (codice) VALUES ('A')"));
    EXPECT_THROW(CaricaCombo(db->openRecordset(QStringLiteral("select codice from voci")), QStringLiteral("altro"), &list),
                 platform::Error);
}

} // namespace
