/*
 * Splits a CREATE TABLE text into the top-level pieces of its column list and keeps the text after
 * the closing parenthesis, so single pieces can be edited and the whole joined back under a given
 * name. A scanner skips quoted runs, so commas and parentheses inside quoted names or literals are
 * never taken as separators. colonna, allarga and aggiungi all work on the same list of pieces, in
 * which table constraints are told apart from column definitions by their leading keyword.
 */
#include "tools/schemaupgrade/DefinizioneSqlite.h"

#include <QRegularExpression>

namespace schemora {

namespace {

// End of the quoted run that starts at i (the closing quote's index + 1).
qsizetype fineQuotata(const QString& s, qsizetype i)
{
    // A doubled closing quote stays inside the run, except for brackets: for 'it''s' starting at
    // 0, the pair at 3 and 4 is skipped and 7 is returned; an unterminated run ends at the text's
    // size.
    const QChar apre = s[i];
    const QChar chiude = apre == u'[' ? QChar(u']') : apre;
    qsizetype j = i + 1;
    while (j < s.size()) {
        if (s[j] == chiude) {
            if (chiude != u']' && j + 1 < s.size() && s[j + 1] == chiude) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return s.size();
}

bool apreQuotata(QChar c) { return c == u'\'' || c == u'"' || c == u'[' || c == u'`'; }

} // namespace

QString DefinizioneSqlite::nomeIniziale(const QString& definizione)
{
    const QString d = definizione.trimmed();
    if (d.isEmpty())
        return {};
    // For [Nome Cliente] TEXT(50) the run ends at 14, so mid(1, 12) gives Nome Cliente; for other
    // quote characters a doubled quote inside is turned back into one.
    if (apreQuotata(d[0])) {
        const qsizetype fine = fineQuotata(d, 0);
        QString nome = d.mid(1, fine - 2);
        if (d[0] != u'[')
            nome.replace(QString(2, d[0]), QString(d[0]));
        return nome;
    }
    // An unquoted name ends at the first space, opening parenthesis or comma, so Nome TEXT(50)
    // gives Nome and an empty definition gives an empty name.
    qsizetype j = 0;
    while (j < d.size() && !d[j].isSpace() && d[j] != u'(' && d[j] != u',')
        ++j;
    return d.left(j);
}

std::optional<DefinizioneSqlite> DefinizioneSqlite::leggi(const QString& createTable)
{
    // The column list is the first parenthesis outside quotes.
    qsizetype i = 0;
    // Quoted runs are stepped over whole, so a parenthesis inside a quoted table name does not
    // open the column list.
    while (i < createTable.size() && createTable[i] != u'(')
        i = apreQuotata(createTable[i]) ? fineQuotata(createTable, i) : i + 1;
    if (i >= createTable.size())
        return std::nullopt;

    DefinizioneSqlite definizione;
    int profondita = 0;
    qsizetype inizio = i + 1;
    // Depth counts nested parentheses such as those of TEXT(50) or a CHECK, so only commas at
    // depth 0 split pieces, and the first closing parenthesis at depth 0 ends the list; without
    // one the text is not accepted.
    for (qsizetype j = i + 1; j < createTable.size();) {
        const QChar c = createTable[j];
        if (apreQuotata(c)) {
            j = fineQuotata(createTable, j);
            continue;
        }
        if (c == u'(') {
            ++profondita;
        } else if (c == u')') {
            if (profondita == 0) {
                definizione.m_parti.append(createTable.mid(inizio, j - inizio).trimmed());
                definizione.m_coda = createTable.mid(j + 1);
                return definizione;
            }
            --profondita;
        } else if (c == u',' && profondita == 0) {
            definizione.m_parti.append(createTable.mid(inizio, j - inizio).trimmed());
            inizio = j + 1;
        }
        ++j;
    }
    return std::nullopt;
}

bool DefinizioneSqlite::vincoloDiTabella(const QString& parte) const
{
    // The word boundary keeps names that merely begin with these words, such as PrimaryCode,
    // counted as columns.
    static const QRegularExpression vincolo(QStringLiteral("^(CONSTRAINT|PRIMARY|UNIQUE|CHECK|FOREIGN)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return vincolo.match(parte).hasMatch();
}

int DefinizioneSqlite::colonna(const QString& nome) const
{
    for (int i = 0; i < m_parti.size(); ++i) {
        if (vincoloDiTabella(m_parti.at(i)))
            continue;
        if (nomeIniziale(m_parti.at(i)).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool DefinizioneSqlite::allarga(const QString& nome, int dimensione, const QString& definizioneNuova)
{
    const int i = colonna(nome);
    if (i < 0)
        return false;
    QString& parte = m_parti[i];
    // The name, then type words and their size: "Nome" TEXT (50) COLLATE ...
    const QString d = parte.trimmed();
    // The name's end is found the same way nomeIniziale finds it, so the type search starts right
    // after a quoted or bare name.
    qsizetype dopoNome = apreQuotata(d[0]) ? fineQuotata(d, 0) : nomeIniziale(d).size();
    // Anchored at the offset after the name by the match option; a "^" would
    // only ever match at the start of the text.
    static const QRegularExpression tipoConDimensione(QStringLiteral("(\\s+[A-Za-z_][A-Za-z_ ]*?\\s*\\(\\s*)(\\d+)(\\s*\\))"));
    const QRegularExpressionMatch m = tipoConDimensione.match(d, dopoNome, QRegularExpression::NormalMatch,
                                                             QRegularExpression::AnchorAtOffsetMatchOption);
    static const QRegularExpression vincoloDiColonna(
        QStringLiteral("\\b(CONSTRAINT|PRIMARY|NOT|NULL|UNIQUE|CHECK|DEFAULT|COLLATE|REFERENCES|GENERATED|AS)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // A size is set in place only when the words before the parenthesis are not constraint words:
    // "Nome" TEXT (50) COLLATE NOCASE widened to 100 becomes "Nome" TEXT (100) COLLATE NOCASE,
    // while DECIMAL(10,2) does not match the single-number form and is replaced by
    // definizioneNuova.
    if (m.hasMatch() && !vincoloDiColonna.match(m.captured(1)).hasMatch()) {
        parte = d.left(m.capturedStart(2)) + QString::number(dimensione) + d.mid(m.capturedEnd(2));
    } else {
        parte = definizioneNuova;
    }
    return true;
}

void DefinizioneSqlite::aggiungi(const QString& definizione)
{
    int dopo = 0;
    // The insert point follows the last column definition: for A, B, PRIMARY KEY (A) it is 2; with
    // no column definitions it is 0.
    for (int i = 0; i < m_parti.size(); ++i) {
        if (!vincoloDiTabella(m_parti.at(i)))
            dopo = i + 1;
    }
    m_parti.insert(dopo, definizione);
}

bool DefinizioneSqlite::haChiavePrimaria() const
{
    static const QRegularExpression primaria(QStringLiteral("\\bPRIMARY\\s+KEY\\b"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& parte : m_parti) {
        if (primaria.match(parte).hasMatch())
            return true;
    }
    return false;
}

QString DefinizioneSqlite::testo(const QString& nomeQuotato) const
{
    // The pieces were trimmed when read, so the rebuilt text has them joined by a single comma and
    // space, with the tail appended as it was.
    return QStringLiteral("CREATE TABLE ") + nomeQuotato + QStringLiteral(" (") + m_parti.join(QStringLiteral(", "))
        + QStringLiteral(")") + m_coda;
}

} // namespace schemora
