#include "modules/winnings/ModNumToStr.h"

#include <array>

namespace torvincite {

namespace {

constexpr std::array<const char*, 20> kUnits = {
    "", "uno", "due", "tre", "quattro", "cinque", "sei", "sette", "otto", "nove", "dieci",
    "undici", "dodici", "tredici", "quattordici", "quindici", "sedici", "diciassette", "diciotto",
    "diciannove"};
constexpr std::array<const char*, 10> kTens = {
    "", "dieci", "venti", "trenta", "quaranta", "cinquanta", "sessanta", "settanta", "ottanta", "novanta"};

// Beyond this the words are not defined: the figures stand for them.
constexpr quint64 kFirstInFigures = 1'000'000'000'000'000;

QString units(qint64 n)
{
    return QString::fromLatin1(kUnits[std::size_t(n)]);
}

// The last two digits: "ventuno" and "trentotto" drop the vowel before "uno" and "otto".
QString tensAndUnits(qint64 t)
{
    if (t < 20)
        return units(t);
    const QString u = units(t % 10);
    QString decina = QString::fromLatin1(kTens[std::size_t(t / 10)]);
    if (u == QLatin1String("uno") || u == QLatin1String("otto"))
        decina.chop(1);
    return decina + u;
}

// "cento" keeps its vowel before "otto" and "ottanta" (centootto, centoottanta).
QString hundreds(qint64 d)
{
    if (d == 0)
        return {};
    return (d == 1 ? QString() : units(d)) + QStringLiteral("cento");
}

// A group of thousands, millions or billions: "mille" or "...mila", and so on.
QString group(qint64 n, const QString& uno, const QString& piu)
{
    if (n == 0)
        return {};
    return n == 1 ? uno : NumToStrIntero(n) + piu;
}

} // namespace

QString NumToStrIntero(qint64 n)
{
    if (n <= 0)
        return {};
    return group(n / 1'000'000'000, QStringLiteral("unmiliardo"), QStringLiteral("miliardi"))
        + group(n / 1'000'000 % 1000, QStringLiteral("unmilione"), QStringLiteral("milioni"))
        + group(n / 1000 % 1000, QStringLiteral("mille"), QStringLiteral("mila"))
        + hundreds(n / 100 % 10) + tensAndUnits(n % 100);
}

QString NumToStr(platform::amount::Amount importo, const QString& separatore)
{
    if (importo == platform::amount::Amount())
        return QStringLiteral("zero") + separatore + QStringLiteral("00");
    const qint64 cents = importo.cents();
    const quint64 magnitude = cents < 0 ? 0 - quint64(cents) : quint64(cents);
    const quint64 intero = magnitude / 100;
    const QString parole = intero >= kFirstInFigures ? QString::number(intero) : NumToStrIntero(qint64(intero));
    return (cents < 0 ? QStringLiteral("- ") : QString()) + parole + separatore
        + QString::number(magnitude % 100).rightJustified(2, u'0');
}

} // namespace torvincite
