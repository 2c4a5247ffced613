// The comparison of the update list with the local lines: the cases the list
// format has always had, and the same answer as the nested search, line by line,
// on random lists.
#include "tests/support/QtPrinters.h"
#include "updater/stages/Comparison.h"
#include "updater/stages/ListFile.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using updater::stages::fileLineKey;
using updater::stages::VerificaAggiornamentiLista;

namespace {

// The nested search as written: for each list line, the first remaining local
// line that contains its key is removed; without one the line is fetched.
QStringList nestedSearch(const QStringList& list1, QStringList& list2)
{
    QStringList list3;
    for (const QString& line : list1) {
        const QString key = fileLineKey(line);
        bool found = false;
        for (int j = 0; j < list2.size(); ++j) {
            if (list2.at(j).contains(key, Qt::CaseInsensitive)) {
                list2.removeAt(j);
                found = true;
                break;
            }
        }
        if (!found)
            list3 << line;
    }
    return list3;
}

const QString kFolder = QStringLiteral("\\srv\\Inst\\");

QString local(const char* relative)
{
    return kFolder + QString::fromUtf8(relative);
}

TEST(Comparison, AFileIsPresentWhenALocalLineEndsWithItsKey)
{
    QStringList list2{local("bin\\a.dll,1000,30/05/2014,"), local("bin\\b.dll,5,30/05/2014,")};
    const QStringList list3 = VerificaAggiornamentiLista(
        {QStringLiteral("\\bin\\a.dll,1000,30/05/2014,|1,2"), QStringLiteral("\\bin\\b.dll,6,30/05/2014,|1,2"),
         QStringLiteral("\\bin\\c.dll,5,30/05/2014,|1,2")},
        list2);
    EXPECT_EQ(list3, (QStringList{QStringLiteral("\\bin\\b.dll,6,30/05/2014,|1,2"),
                                  QStringLiteral("\\bin\\c.dll,5,30/05/2014,|1,2")}));
    EXPECT_EQ(list2, QStringList{local("bin\\b.dll,5,30/05/2014,")});
}

TEST(Comparison, CaseIsIgnoredAndTheLocalPathOnlyHasToEndWithTheRelativePath)
{
    QStringList list2{local("Bin\\Sub\\A.DLL,1,01/01/2014,")};
    EXPECT_TRUE(VerificaAggiornamentiLista({QStringLiteral("\\sub\\a.dll,1,01/01/2014,|1,2")}, list2).isEmpty());
}

TEST(Comparison, AnEmptyKeyUsesUpTheFirstLocalLineAndIsNeverFetched)
{
    QStringList list2{local("a,1,01/01/2014,"), local("b,1,01/01/2014,")};
    const QStringList list3 = VerificaAggiornamentiLista(
        {QString(), QStringLiteral("\\a,1,01/01/2014"), QStringLiteral("\\a,1,01/01/2014,|1,2")}, list2);
    // The two lines without ",|" take a and b; the third finds nothing left.
    EXPECT_EQ(list3, QStringList{QStringLiteral("\\a,1,01/01/2014,|1,2")});
    EXPECT_TRUE(list2.isEmpty());

    QStringList none;
    EXPECT_EQ(VerificaAggiornamentiLista({QString()}, none), QStringList{QString()});
}

TEST(Comparison, TwoIdenticalLinesNeedTwoLocalLines)
{
    const QString line = QStringLiteral("\\bin\\a.dll,1,01/01/2014,|1,2");
    QStringList list2{local("bin\\a.dll,1,01/01/2014,")};
    EXPECT_EQ(VerificaAggiornamentiLista({line, line}, list2), QStringList{line});
}

TEST(Comparison, KeysOfOtherShapesAreSearchedLikeAnyText)
{
    QStringList list2{local("bin\\a.dll,1,01/01/2014,"), local("bin\\xa.dll,2,01/01/2014,")};
    // Keys without the leading "\": "a.dll,2," is inside the second line only.
    const QStringList list3 =
        VerificaAggiornamentiLista({QStringLiteral("a.dll,2,|1,2"), QStringLiteral("a.dll,1,|1,2")}, list2);
    EXPECT_TRUE(list3.isEmpty());
    EXPECT_TRUE(list2.isEmpty());
}

// Random lists built from a few names, so keys meet partly matching local lines,
// middle parts, repeats, other cases and letters that fold.
class RandomLists {
public:
    explicit RandomLists(quint32 seed) : m_random(seed) {}

    QString name()
    {
        static const QStringList names{QStringLiteral("a.dll"), QStringLiteral("A.DLL"), QStringLiteral("b"),
                                       QStringLiteral("Perché.txt"), QStringLiteral("PERCHÉ.TXT"),
                                       QStringLiteral("straße"), QStringLiteral("ΣΊΣΥΦΟΣ"), QStringLiteral("σίσυφος"),
                                       QStringLiteral("x,y"), QStringLiteral("")};
        return names.at(int(m_random.bounded(quint32(names.size()))));
    }
    QString folder()
    {
        static const QStringList folders{QString(), QStringLiteral("bin\\"), QStringLiteral("BIN\\"),
                                         QStringLiteral("bin\\sub\\"), QStringLiteral("Parametri\\")};
        return folders.at(int(m_random.bounded(quint32(folders.size()))));
    }
    QString size() { return QString::number(int(m_random.bounded(3u)) - 1); }
    QString day()
    {
        static const QStringList days{QStringLiteral("30/05/2014"), QStringLiteral("01/01/2014"), QString()};
        return days.at(int(m_random.bounded(quint32(days.size()))));
    }
    QString localLine()
    {
        const QString line = kFolder + folder() + name() + u',' + size() + u',' + day();
        return m_random.bounded(8u) == 0 ? line : line + u','; // now and then without its last comma
    }
    QString listLine()
    {
        switch (m_random.bounded(10u)) {
        case 0:
            return QString(); // an empty line
        case 1:
            return u'\\' + folder() + name() + u',' + size() + u',' + day(); // no ",|"
        case 2:
            return name() + u',' + size() + QStringLiteral(",|1,2"); // no leading "\"
        case 3:
            return u'\\' + name() + QStringLiteral(",|1,2"); // the key ends at the path
        default:
            return u'\\' + folder() + name() + u',' + size() + u',' + day() + QStringLiteral(",|1,2");
        }
    }
    int count(int most) { return int(m_random.bounded(quint32(most + 1))); }

private:
    QRandomGenerator m_random;
};

TEST(Comparison, GivesTheAnswerOfTheNestedSearchOnRandomLists)
{
    for (quint32 seed = 1; seed <= 3000; ++seed) {
        RandomLists random(seed);
        QStringList list1;
        QStringList list2;
        for (int i = random.count(12); i > 0; --i)
            list1 << random.listLine();
        for (int i = random.count(12); i > 0; --i)
            list2 << random.localLine();
        QStringList expectedLeft = list2;
        const QStringList expected = nestedSearch(list1, expectedLeft);
        QStringList left = list2;
        ASSERT_EQ(VerificaAggiornamentiLista(list1, left), expected)
            << "seed " << seed << "\nlist1: " << list1.join(u'|').toStdString()
            << "\nlist2: " << list2.join(u'|').toStdString();
        ASSERT_EQ(left, expectedLeft) << "seed " << seed;
    }
}

TEST(Comparison, ReportsEachListLineBeforeComparingIt)
{
    QStringList list2;
    QList<int> seen;
    VerificaAggiornamentiLista({QStringLiteral("a"), QStringLiteral("b")}, list2, [&](int index) { seen << index; });
    EXPECT_EQ(seen, (QList<int>{0, 1}));
}

} // namespace
