#include "platform/db/Dialect.h"

#include "platform/db/Connection.h"
#include "platform/db/DialectBase.h"
#include "platform/db/MariaDbDialect.h"
#include "platform/db/QtSqlCursor.h"
#include "platform/db/SqlServerDialect.h"
#include "platform/db/SqliteDialect.h"
#include "platform/db/Values.h"
#include "platform/errors/Error.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace platform::db {

using namespace sqltext;

std::unique_ptr<Dialect> Dialect::forEngine(Engine engine)
{
    switch (engine) {
    case Engine::Access:
        return std::make_unique<SqliteDialect>();
    case Engine::MySql:
        return std::make_unique<MariaDbDialect>();
    case Engine::SqlServer:
        return std::make_unique<SqlServerDialect>();
    }
    return std::make_unique<SqliteDialect>();
}

void Dialect::setUpSession(Connection&) const {}

void Dialect::addFunctions(QSqlDatabase&) const {}

QString Dialect::heldCondition(const QString& quotedColumn, const ColumnInfo& column, const QVariant& read,
                               QVariantList& bound) const
{
    if (column.type == FieldType::Single && isNumberType(read.typeId()))
        bound.append(QVariant(double(float(read.toDouble())))); // the float itself, as a double
    else
        bound.append(read);
    return quotedColumn + QStringLiteral(" = ?");
}

// DECIMAL(p, s) keeps p - s digits before the point; currency is MONEY on SQL
// Server, which fails rather than change a value (MariaDB: its own override).
ExactDigits Dialect::exactDigits(const ColumnInfo& column) const
{
    ExactDigits kept;
    if (column.type == FieldType::Currency)
        kept.integer = 15;
    else if (column.size > column.scale)
        kept.integer = column.size - column.scale;
    return kept;
}

void Dialect::setUpQuery(QSqlQuery&) const {}

std::unique_ptr<Cursor> Dialect::prepare(QSqlDatabase& db, const QString& nativeSql) const
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    setUpQuery(query);
    return std::make_unique<QtSqlCursor>(std::move(query), nativeSql);
}

bool Dialect::undidForConflict(const QString&) const { return false; }

QSqlError Dialect::beginTransaction(QSqlDatabase& db, bool) const
{
    return db.transaction() ? QSqlError() : db.lastError();
}

QString Dialect::insertDefaultRow(const QString& quotedTable) const
{
    return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable);
}

QVariant Dialect::bindValue(const QVariant& value) const
{
    if (isNullValue(value))
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QVariant(value.toBool() ? 1 : 0);
    case QMetaType::QString:
        // Null is an invalid QVariant only: a null QString is empty text on
        // every engine and in every statement (Qt's drivers would bind NULL)
        if (static_cast<const QString*>(value.constData())->isNull())
            return QVariant(QStringLiteral(""));
        return value;
    default:
        return value;
    }
}

bool isNullValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    // a date or time that is not set is no value: Null, as a cleared date field
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QTime:
        return !value.toTime().isValid();
    default:
        return false;
    }
}

QList<QVariantList> catalogueRows(Connection& connection, const QString& sql, const QVariantList& values)
{
    try {
        return connection.prepareNative(sql).rows(values);
    } catch (const Error& e) {
        throw Error(Error::DriverError, QStringLiteral("Lettura del catalogo non riuscita: %1").arg(e.description()));
    }
}

// ---------------------------------------------------------------- types

namespace {

struct TypeWord {
    const char* word;
    AccessType::Base base;
};

const TypeWord kTypeWords[] = {
    {"counter", AccessType::Counter}, {"autoincrement", AccessType::Counter},
    {"identity", AccessType::Counter},
    {"text", AccessType::Text}, {"char", AccessType::Text}, {"varchar", AccessType::Text},
    {"nvarchar", AccessType::Text}, {"nchar", AccessType::Text}, {"character", AccessType::Text},
    {"string", AccessType::Text}, {"alphanumeric", AccessType::Text},
    {"memo", AccessType::Memo}, {"longtext", AccessType::Memo}, {"longchar", AccessType::Memo},
    {"note", AccessType::Memo}, {"ntext", AccessType::Memo}, {"mediumtext", AccessType::Memo},
    {"yesno", AccessType::Bool}, {"bit", AccessType::Bool}, {"logical", AccessType::Bool},
    {"logical1", AccessType::Bool}, {"boolean", AccessType::Bool}, {"bool", AccessType::Bool},
    {"datetime", AccessType::DateTime}, {"date", AccessType::DateTime},
    {"time", AccessType::DateTime}, {"timestamp", AccessType::DateTime},
    {"currency", AccessType::Currency}, {"money", AccessType::Currency},
    {"long", AccessType::Long}, {"integer", AccessType::Long}, {"int", AccessType::Long},
    {"integer4", AccessType::Long},
    {"short", AccessType::Short}, {"smallint", AccessType::Short}, {"integer2", AccessType::Short},
    {"byte", AccessType::Byte}, {"integer1", AccessType::Byte},
    {"tinyint", AccessType::TinyInt},
    {"single", AccessType::Single}, {"real", AccessType::Single}, {"float4", AccessType::Single},
    {"ieeesingle", AccessType::Single},
    {"double", AccessType::Double}, {"float", AccessType::Double}, {"float8", AccessType::Double},
    {"number", AccessType::Double}, {"ieeedouble", AccessType::Double},
    {"decimal", AccessType::Decimal}, {"dec", AccessType::Decimal},
    {"numeric", AccessType::Numeric},
    {"bigint", AccessType::BigInt},
    {"longbinary", AccessType::Binary}, {"binary", AccessType::Binary},
    {"varbinary", AccessType::Binary}, {"image", AccessType::Binary},
    {"oleobject", AccessType::Binary}, {"general", AccessType::Binary}, {"blob", AccessType::Binary},
};

} // namespace

bool parseAccessTypeTokens(const Tokens& t, qsizetype i, AccessType& type, qsizetype& next)
{
    i = skipSpace(t, i);
    if (i >= t.size() || t[i].kind != Kind::Word)
        return false;
    const QString w = t[i].text.toLower();
    qsizetype k = i + 1;
    bool found = false;
    if (w == u"yes") {
        // yes/no
        const qsizetype s = skipSpace(t, k);
        const qsizetype n = skipSpace(t, s + 1);
        if (s < t.size() && t[s].isSymbol(QLatin1StringView("/")) && n < t.size()
            && t[n].isWord(QLatin1StringView("no"))) {
            type.base = AccessType::Bool;
            k = n + 1;
            found = true;
        }
    } else {
        for (const TypeWord& tw : kTypeWords) {
            if (w == QLatin1StringView(tw.word)) {
                type.base = tw.base;
                found = true;
                break;
            }
        }
    }
    if (!found)
        return false;
    if (type.base == AccessType::Double && w == u"double") {
        const qsizetype p = skipSpace(t, k);
        if (p < t.size() && t[p].isWord(QLatin1StringView("precision")))
            k = p + 1;
    }
    // "(n)" or "(p, s)"; counter may carry "(seed, step)"
    int args[2] = {-1, -1};
    const qsizetype p = skipSpace(t, k);
    if (p < t.size() && t[p].isSymbol(QLatin1StringView("("))) {
        const qsizetype end = matchParen(t, p);
        const auto parts = splitTopLevel(t, p + 1, end - 1);
        for (qsizetype a = 0; a < parts.size() && a < 2; ++a) {
            if (parts[a].size() != 1 || parts[a][0].kind != Kind::Number)
                return false;
            args[a] = parts[a][0].text.toInt();
        }
        k = end;
    }
    type.size = 0;
    type.scale = 0;
    switch (type.base) {
    case AccessType::Text:
        type.size = args[0] > 0 ? args[0] : 255;
        break;
    case AccessType::Decimal:
    case AccessType::Numeric:
        type.size = args[0] > 0 ? args[0] : 18;
        type.scale = args[1] > 0 ? args[1] : 0;
        break;
    default:
        break;
    }
    next = k;
    return true;
}

ColumnInfo columnInfoFor(const AccessType& type)
{
    ColumnInfo c;
    switch (type.base) {
    case AccessType::Counter:
        c.type = FieldType::Integer; c.size = 4; c.autoIncrement = true; c.nullable = false;
        break;
    case AccessType::Text: c.type = FieldType::VarWChar; c.size = type.size; break;
    case AccessType::Memo: c.type = FieldType::LongVarWChar; c.size = kLongTextSize; break;
    case AccessType::Bool: c.type = FieldType::Boolean; c.size = 2; break;
    case AccessType::DateTime: c.type = FieldType::Date; c.size = 8; break;
    case AccessType::Currency: c.type = FieldType::Currency; c.size = 8; c.scale = 4; break;
    case AccessType::Long: c.type = FieldType::Integer; c.size = 4; break;
    case AccessType::Short: c.type = FieldType::SmallInt; c.size = 2; break;
    case AccessType::Byte: c.type = FieldType::UnsignedTinyInt; c.size = 1; break;
    case AccessType::TinyInt: c.type = FieldType::TinyInt; c.size = 1; break;
    case AccessType::Single: c.type = FieldType::Single; c.size = 4; break;
    case AccessType::Double: c.type = FieldType::Double; c.size = 8; break;
    case AccessType::Decimal:
        c.type = FieldType::Decimal; c.size = type.size; c.scale = type.scale;
        break;
    case AccessType::Numeric:
        c.type = FieldType::Numeric; c.size = type.size; c.scale = type.scale;
        break;
    case AccessType::BigInt: c.type = FieldType::BigInt; c.size = 8; break;
    case AccessType::Binary: c.type = FieldType::LongVarBinary; c.size = 0; break;
    }
    return c;
}

AccessType accessTypeOf(const ColumnInfo& c)
{
    AccessType t;
    if (c.autoIncrement) {
        t.base = AccessType::Counter;
        return t;
    }
    switch (c.type) {
    case FieldType::SmallInt: t.base = AccessType::Short; break;
    case FieldType::Integer: t.base = AccessType::Long; break;
    case FieldType::Single: t.base = AccessType::Single; break;
    case FieldType::Double: t.base = AccessType::Double; break;
    case FieldType::Currency: t.base = AccessType::Currency; break;
    case FieldType::Date: case 133: case 134: case 135: t.base = AccessType::DateTime; break;
    case FieldType::Boolean: t.base = AccessType::Bool; break;
    case FieldType::TinyInt: t.base = AccessType::TinyInt; break;
    case FieldType::UnsignedTinyInt: t.base = AccessType::Byte; break;
    case FieldType::BigInt: t.base = AccessType::BigInt; break;
    case FieldType::Decimal: case FieldType::Numeric:
        t.base = c.type == FieldType::Decimal ? AccessType::Decimal : AccessType::Numeric;
        t.size = c.size > 0 ? c.size : 18;
        t.scale = c.scale;
        break;
    case 129: case 130: case 200: case FieldType::VarWChar:
        t.base = AccessType::Text;
        t.size = c.size > 0 ? c.size : 255;
        break;
    case 201: case FieldType::LongVarWChar: t.base = AccessType::Memo; break;
    case 128: case 204: case FieldType::LongVarBinary: t.base = AccessType::Binary; break;
    default:
        throw Error(Error::TypeMismatch, QStringLiteral("Tipo di colonna %1 non gestito").arg(c.type));
    }
    return t;
}

QString DialectBase::columnType(const ColumnInfo& column) const
{
    ColumnDef def;
    def.hasDefault = true; // the catalogue's type alone: no default of its own
    return typeText(accessTypeOf(column), def);
}

QString DialectBase::quoteIdentifier(const QString& name) const
{
    QString n = name;
    n.replace(m_closeQuote, QString(2, m_closeQuote));
    return m_openQuote + n + m_closeQuote;
}

QString DialectBase::likePatternValue(const QString& accessPattern) const
{
    if (!likeEscapesBackslash())
        return accessPattern;
    return QString(accessPattern).replace(u'\\', QStringLiteral("\\\\"));
}

QList<IndexInfo> indexesFromRows(const QList<QVariantList>& rows)
{
    QList<IndexInfo> out;
    for (const QVariantList& r : rows) {
        const QString name = r[1].toString();
        if (out.isEmpty() || out.last().name != name) {
            IndexInfo ix;
            ix.table = r[0].toString();
            ix.name = name;
            ix.unique = r[2].toInt() != 0;
            ix.primaryKey = r[3].toInt() != 0;
            out.append(ix);
        }
        out.last().columns.append(r[4].toString());
    }
    return out;
}

void parseAccessType(const QString& accessType, ColumnInfo& column)
{
    const Tokens t = lex(accessType);
    AccessType type;
    qsizetype next = 0;
    if (!parseAccessTypeTokens(t, 0, type, next) || skipSpace(t, next) != t.size())
        throw Error(Error::TypeMismatch,
                    QStringLiteral("Tipo di colonna sconosciuto: %1").arg(accessType.trimmed()));
    const ColumnInfo c = columnInfoFor(type);
    column.type = c.type;
    column.size = c.size;
    column.scale = c.scale;
    column.autoIncrement = c.autoIncrement;
    if (c.autoIncrement)
        column.nullable = false;
}

// ---------------------------------------------------------------- dates

bool parseAccessDate(const QString& text, QDateTime& value, bool& withTime)
{
    QString s = text.trimmed();
    QString timePart;
    const qsizetype blank = s.indexOf(u' ');
    if (blank > 0) {
        timePart = s.mid(blank + 1).trimmed();
        s = s.left(blank);
    }
    QDate date;
    if (s.contains(u':')) {
        // a time alone is a time of 12/30/1899 in Access
        timePart = s;
        date = QDate(1899, 12, 30);
    } else {
        const QStringList p = s.split(s.contains(u'/') ? u'/' : u'-');
        if (p.size() != 3)
            return false;
        bool ok1 = false, ok2 = false, ok3 = false;
        int a = p[0].toInt(&ok1), b = p[1].toInt(&ok2), c = p[2].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3)
            return false;
        if (p[0].size() == 4) {
            date = QDate(a, b, c);
        } else {
            if (p[2].size() <= 2)
                c += c < 30 ? 2000 : 1900;
            date = QDate(c, a, b);
        }
    }
    if (!date.isValid())
        return false;
    QTime time(0, 0, 0);
    withTime = false;
    if (!timePart.isEmpty()) {
        QString tp = timePart.toUpper();
        int add = 0;
        bool ampm = false;
        if (tp.endsWith(QStringLiteral("AM")) || tp.endsWith(QStringLiteral("PM"))) {
            ampm = true;
            add = tp.endsWith(QStringLiteral("PM")) ? 12 : 0;
            tp = tp.left(tp.size() - 2).trimmed();
        }
        const QStringList t = tp.split(u':');
        if (t.size() < 2 || t.size() > 3)
            return false;
        bool ok1 = false, ok2 = false, ok3 = true;
        int h = t[0].toInt(&ok1), m = t[1].toInt(&ok2), sec = t.size() == 3 ? t[2].toInt(&ok3) : 0;
        if (!ok1 || !ok2 || !ok3)
            return false;
        if (ampm) {
            if (h < 1 || h > 12)
                return false;
            h = (h % 12) + add;
        }
        time = QTime(h, m, sec);
        if (!time.isValid())
            return false;
        withTime = true;
    }
    value = QDateTime(date, time);
    return true;
}

static inline int digitsAt(QStringView s, qsizetype at, int count, bool& ok)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = s[at + i].unicode();
        if (c < u'0' || c > u'9') {
            ok = false;
            return 0;
        }
        v = v * 10 + (c - u'0');
    }
    return v;
}

bool parseIsoDateTime(QStringView s, QDateTime& value)
{
    s = s.trimmed();
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return false;
    bool ok = true;
    const int y = digitsAt(s, 0, 4, ok), mo = digitsAt(s, 5, 2, ok), d = digitsAt(s, 8, 2, ok);
    if (!ok)
        return false;
    const QDate date(y, mo, d);
    if (!date.isValid())
        return false;
    QTime time(0, 0);
    if (s.size() > 10) {
        if ((s[10] != u' ' && s[10] != u'T') || s.size() < 16 || s[13] != u':')
            return false;
        const int h = digitsAt(s, 11, 2, ok), mi = digitsAt(s, 14, 2, ok);
        int sec = 0, ms = 0;
        qsizetype k = 16;
        if (s.size() >= 19 && s[16] == u':') {
            sec = digitsAt(s, 17, 2, ok);
            k = 19;
            if (s.size() > 20 && s[19] == u'.') {
                int digits = 0;
                k = 20;
                while (k < s.size() && s[k].isDigit()) {
                    if (digits < 3) {
                        ms = ms * 10 + (s[k].unicode() - u'0');
                        ++digits;
                    }
                    ++k;
                }
                while (digits++ < 3)
                    ms *= 10;
            }
        }
        if (!ok)
            return false;
        // a time zone suffix ("Z", "+01:00") is not something the suite writes
        if (k != s.size())
            return false;
        time = QTime(h, mi, sec, ms);
        if (!time.isValid())
            return false;
    }
    value = QDateTime(date, time);
    return true;
}

// ---------------------------------------------------------------- translation

QString DialectBase::renderToken(const Token& t) const
{
    switch (t.kind) {
    case Kind::Date: {
        QDateTime value;
        bool withTime = false;
        if (!parseAccessDate(t.text.mid(1, t.text.size() - 2), value, withTime))
            throw Error(Error::DriverError,
                        QStringLiteral("Data non valida nell'istruzione SQL: %1").arg(t.text));
        return dateLiteral(value, withTime);
    }
    case Kind::Word:
        if (t.isWord(QLatin1StringView("true")))
            return QStringLiteral("1");
        if (t.isWord(QLatin1StringView("false")))
            return QStringLiteral("0");
        return t.text;
    case Kind::Bracket:
        return quoteIdentifier(t.name());
    default:
        return t.text;
    }
}

QString DialectBase::render(const Tokens& tokens) const
{
    QString out;
    for (const Token& t : tokens)
        out += renderToken(t);
    return out;
}

QString DialectBase::translate(const QString& accessSql) const
{
    const Tokens t = lex(accessSql);
    // An unclosed "(" would otherwise lose the token before the end, and the
    // rest could read as another valid statement.
    requireBalancedParentheses(t);
    const qsizetype a = skipSpace(t, 0);
    if (a >= t.size())
        return accessSql;
    const qsizetype b = skipSpace(t, a + 1);
    if (b < t.size()) {
        if (t[a].isWord(QLatin1StringView("create"))) {
            if (t[b].isWord(QLatin1StringView("table")))
                return translateCreateTable(t, skipSpace(t, b + 1));
            if (t[b].isWord(QLatin1StringView("index")))
                return translateCreateIndex(t, b, false);
            if (t[b].isWord(QLatin1StringView("unique"))) {
                const qsizetype c = skipSpace(t, b + 1);
                if (c < t.size() && t[c].isWord(QLatin1StringView("index")))
                    return translateCreateIndex(t, c, true);
            }
        } else if (t[a].isWord(QLatin1StringView("alter")) && t[b].isWord(QLatin1StringView("table"))) {
            return translateAlterTable(t, skipSpace(t, b + 1));
        } else if (t[a].isWord(QLatin1StringView("drop")) && t[b].isWord(QLatin1StringView("index"))) {
            // DROP INDEX i ON t
            const qsizetype i = skipSpace(t, b + 1);
            const qsizetype on = skipSpace(t, i + 1);
            const qsizetype tb = skipSpace(t, on + 1);
            if (tb < t.size() && t[i].isName() && t[on].isWord(QLatin1StringView("on")) && t[tb].isName())
                return dropIndex(t[i].name(), t[tb].name()) + render(t.mid(tb + 1));
        }
    }
    return translateDml(t);
}

QString DialectBase::translateDml(Tokens t) const
{
    // "delete * from" / "delete t.* from" -> "delete from"
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (!t[i].isWord(QLatin1StringView("delete")))
            continue;
        const qsizetype s = skipSpace(t, i + 1);
        if (s >= t.size())
            continue;
        qsizetype after = -1;
        if (t[s].isSymbol(QLatin1StringView("*"))) {
            after = s + 1;
        } else if (t[s].isName()) {
            const qsizetype dot = s + 1;
            if (dot + 1 < t.size() && t[dot].isSymbol(QLatin1StringView("."))
                && t[dot + 1].isSymbol(QLatin1StringView("*")))
                after = dot + 2;
        }
        if (after < 0)
            continue;
        const qsizetype f = skipSpace(t, after);
        if (f < t.size() && t[f].isWord(QLatin1StringView("from")))
            t.remove(s, f - s);
    }

    // DISTINCTROW is Access's; DISTINCT is the nearest everywhere else
    for (Token& tk : t)
        if (tk.isWord(QLatin1StringView("distinctrow")))
            tk.text = QStringLiteral("DISTINCT");

    // Access patterns have no escape character: a "\" in one is itself
    if (likeEscapesBackslash()) {
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (!t[i].isWord(QLatin1StringView("like")))
                continue;
            const qsizetype p = skipSpace(t, i + 1);
            if (p < t.size() && t[p].kind == Kind::String)
                t[p].text.replace(u'\\', QStringLiteral("\\\\"));
        }
    }

    // "select [distinct] top N" -> LIMIT N at the end of that select
    if (!usesTop()) {
        QList<qsizetype> selects;
        for (qsizetype i = 0; i < t.size(); ++i)
            if (t[i].isWord(QLatin1StringView("select")))
                selects.append(i);
        // From the last select back, so the positions of the earlier ones hold.
        for (qsizetype si = selects.size() - 1; si >= 0; --si)
            moveTopToLimit(t, selects[si], si + 1);
    }
    return render(t);
}

// A select of a union reaches the next UNION; the last one reaches the union's
// ORDER BY, which orders the whole union.
static bool followsUnion(const Tokens& t, qsizetype sel)
{
    qsizetype k = sel - 1;
    while (k >= 0 && t[k].kind == Kind::Space)
        --k;
    if (k >= 0 && (t[k].isWord(QLatin1StringView("all")) || t[k].isWord(QLatin1StringView("distinct")))) {
        --k;
        while (k >= 0 && t[k].kind == Kind::Space)
            --k;
    }
    return k >= 0 && t[k].isWord(QLatin1StringView("union"));
}

void DialectBase::moveTopToLimit(Tokens& t, qsizetype sel, qsizetype number) const
{
    qsizetype k = skipSpace(t, sel + 1);
    if (k < t.size() && (t[k].isWord(QLatin1StringView("distinct")) || t[k].isWord(QLatin1StringView("all"))))
        k = skipSpace(t, k + 1);
    if (k >= t.size() || !t[k].isWord(QLatin1StringView("top")))
        return;
    const qsizetype n = skipSpace(t, k + 1);
    if (n >= t.size() || t[n].kind != Kind::Number)
        return;
    const qsizetype pc = skipSpace(t, n + 1);
    if (pc < t.size() && t[pc].isWord(QLatin1StringView("percent"))) {
        // Every row is what the select gives anyway; another share has no LIMIT.
        bool whole = false;
        if (t[n].text.toDouble(&whole) != 100.0 || !whole)
            throw Error(Error::DriverError,
                        QStringLiteral("SELECT TOP ... PERCENT non è supportato su questo database."));
        t.remove(k, skipSpace(t, pc + 1) - k);
        return;
    }
    const QString count = t[n].text;
    // remove "top N" and the blank after it
    t.remove(k, pc - k);

    // The end of this select: a ")" closing its parenthesis, a ";", the next
    // UNION, the union's ORDER BY, or the end.
    bool inUnion = followsUnion(t, sel);
    int depth = 0;
    qsizetype end = t.size();
    for (qsizetype j = sel + 1; j < t.size(); ++j) {
        if (t[j].isSymbol(QLatin1StringView("("))) {
            ++depth;
        } else if (t[j].isSymbol(QLatin1StringView(")"))) {
            if (--depth < 0) {
                end = j;
                break;
            }
        } else if (depth == 0 && t[j].isSymbol(QLatin1StringView(";"))) {
            end = j;
            break;
        } else if (depth == 0 && t[j].isWord(QLatin1StringView("union"))) {
            inUnion = true;
            end = j;
            break;
        } else if (depth == 0 && inUnion && t[j].isWord(QLatin1StringView("order"))) {
            end = j;
            break;
        }
    }
    while (end > sel + 1 && t[end - 1].kind == Kind::Space)
        --end;
    if (!inUnion) {
        t.insert(end, Token{Kind::Word, QStringLiteral(" LIMIT ") + count});
        return;
    }
    // A LIMIT inside a union would limit the whole union: the select becomes a
    // derived table of its own, limited alone.
    const QString alias = quoteIdentifier(QStringLiteral("top%1").arg(number));
    t.insert(end, Token{Kind::Word, QStringLiteral(" LIMIT %1) AS %2").arg(count, alias)});
    t.insert(sel, Token{Kind::Word, QStringLiteral("SELECT * FROM (")});
}

DialectBase::ColumnDef DialectBase::parseColumn(const Tokens& item) const
{
    ColumnDef def;
    if (item.isEmpty())
        return def;
    def.name = item[0].name();
    qsizetype next = 1;
    def.known = parseAccessTypeTokens(item, 1, def.type, next);
    if (!def.known) {
        // keep an engine type as written: its word and any "(...)"
        qsizetype k = skipSpace(item, 1);
        if (k < item.size() && item[k].kind == Kind::Word) {
            qsizetype e = k + 1;
            const qsizetype p = skipSpace(item, e);
            if (p < item.size() && item[p].isSymbol(QLatin1StringView("(")))
                e = matchParen(item, p);
            def.rawType = render(item.mid(k, e - k));
            next = e;
        } else {
            next = k;
        }
    }
    // the rest: lift out the primary key clause, note DEFAULT and COLLATE
    Tokens rest;
    for (qsizetype i = next; i < item.size(); ++i) {
        const Token& tk = item[i];
        if (tk.isWord(QLatin1StringView("constraint"))) {
            const qsizetype n = skipSpace(item, i + 1);
            const qsizetype p = skipSpace(item, n + 1);
            const qsizetype k = skipSpace(item, p + 1);
            if (k < item.size() && item[p].isWord(QLatin1StringView("primary"))
                && item[k].isWord(QLatin1StringView("key"))) {
                def.primaryKey = true;
                def.pkName = item[n].name();
                i = k;
                continue;
            }
        }
        if (tk.isWord(QLatin1StringView("primary"))) {
            const qsizetype k = skipSpace(item, i + 1);
            if (k < item.size() && item[k].isWord(QLatin1StringView("key"))) {
                def.primaryKey = true;
                i = k;
                continue;
            }
        }
        if (tk.isWord(QLatin1StringView("default")))
            def.hasDefault = true;
        if (tk.isWord(QLatin1StringView("collate")))
            def.hasCollate = true;
        rest.append(tk);
    }
    def.rest = render(trimmed(rest));
    return def;
}

QString DialectBase::plainColumn(const ColumnDef& def) const
{
    QString out = quoteIdentifier(def.name) + u' '
        + (def.known ? typeText(def.type, def) : def.rawType);
    if (def.primaryKey) {
        if (!def.pkName.isEmpty())
            out += QStringLiteral(" CONSTRAINT ") + quoteIdentifier(def.pkName);
        out += QStringLiteral(" PRIMARY KEY");
    }
    if (!def.rest.isEmpty())
        out += u' ' + def.rest;
    return out;
}

QString DialectBase::translateCreateTable(const Tokens& t, qsizetype nameIndex) const
{
    if (nameIndex >= t.size() || !t[nameIndex].isName())
        return render(t);
    const QString table = t[nameIndex].name();
    const qsizetype open = skipSpace(t, nameIndex + 1);
    if (open >= t.size() || !t[open].isSymbol(QLatin1StringView("(")))
        return QStringLiteral("CREATE TABLE ") + quoteIdentifier(table) + render(t.mid(nameIndex + 1));
    const qsizetype close = matchParen(t, open);
    QList<ColumnDef> columns;
    QList<TableConstraint> constraints;
    for (const Tokens& item : splitTopLevel(t, open + 1, close - 1)) {
        if (item.isEmpty())
            continue;
        const Token& f = item[0];
        const bool isConstraint = f.isWord(QLatin1StringView("constraint")) || f.isWord(QLatin1StringView("primary"))
            || f.isWord(QLatin1StringView("unique")) || f.isWord(QLatin1StringView("foreign"))
            || f.isWord(QLatin1StringView("check")) || f.isWord(QLatin1StringView("index"))
            || f.isWord(QLatin1StringView("key"));
        if (!isConstraint) {
            columns.append(parseColumn(item));
            continue;
        }
        TableConstraint c;
        qsizetype k = 0;
        if (f.isWord(QLatin1StringView("constraint"))) {
            const qsizetype n = skipSpace(item, 1);
            c.name = n < item.size() ? item[n].name() : QString();
            k = skipSpace(item, n + 1);
        }
        if (k < item.size() && item[k].isWord(QLatin1StringView("primary"))) {
            c.primaryKey = true;
            const qsizetype p = skipSpace(item, skipSpace(item, k + 1) + 1);
            if (p < item.size() && item[p].isSymbol(QLatin1StringView("("))) {
                const qsizetype e = matchParen(item, p);
                for (const Tokens& col : splitTopLevel(item, p + 1, e - 1))
                    if (!col.isEmpty())
                        c.columns.append(col[0].name());
            }
        }
        // names inside a constraint are quoted like every other name
        Tokens rebuilt;
        for (qsizetype i = 0; i < item.size(); ++i) {
            Token tk = item[i];
            if (tk.kind == Kind::Word && i > 0 && c.primaryKey && !c.columns.isEmpty()
                && c.columns.contains(tk.text))
                tk = Token{Kind::Bracket, u'[' + tk.text + u']'};
            rebuilt.append(tk);
        }
        c.text = render(rebuilt);
        constraints.append(c);
    }
    return createTable(table, columns, constraints, render(t.mid(close)));
}

QString DialectBase::addColumn(const QString& table, const ColumnDef& column, bool columnWord) const
{
    return QStringLiteral("ALTER TABLE ") + quoteIdentifier(table)
        + (columnWord ? QStringLiteral(" ADD COLUMN ") : QStringLiteral(" ADD ")) + plainColumn(column);
}

QString DialectBase::alterColumn(const QString& table, const ColumnDef& column) const
{
    return QStringLiteral("ALTER TABLE ") + quoteIdentifier(table) + QStringLiteral(" ALTER COLUMN ")
        + plainColumn(column);
}

QString DialectBase::translateAlterTable(const Tokens& t, qsizetype nameIndex) const
{
    if (nameIndex >= t.size() || !t[nameIndex].isName())
        return render(t);
    const QString table = t[nameIndex].name();
    const qsizetype verb = skipSpace(t, nameIndex + 1);
    if (verb >= t.size())
        return render(t);
    const bool add = t[verb].isWord(QLatin1StringView("add"));
    const bool alter = t[verb].isWord(QLatin1StringView("alter"));
    if (add || alter) {
        qsizetype k = skipSpace(t, verb + 1);
        bool columnWord = false;
        if (k < t.size() && t[k].isWord(QLatin1StringView("column"))) {
            columnWord = true;
            k = skipSpace(t, k + 1);
        }
        if (k < t.size() && t[k].isName()
            && !(t[k].kind == Kind::Word
                 && (t[k].isWord(QLatin1StringView("constraint")) || t[k].isWord(QLatin1StringView("primary"))
                     || t[k].isWord(QLatin1StringView("unique")) || t[k].isWord(QLatin1StringView("foreign"))
                     || t[k].isWord(QLatin1StringView("index")) || t[k].isWord(QLatin1StringView("key"))))) {
            Tokens item = trimmed(t.mid(k));
            if (!item.isEmpty() && item.last().isSymbol(QLatin1StringView(";")))
                item = trimmed(item.mid(0, item.size() - 1));
            const ColumnDef def = parseColumn(item);
            return add ? addColumn(table, def, columnWord) : alterColumn(table, def);
        }
    }
    if (add) {
        // ADD CONSTRAINT name PRIMARY KEY (columns)
        const qsizetype c = skipSpace(t, verb + 1);
        const qsizetype n = skipSpace(t, c + 1);
        const qsizetype p = skipSpace(t, n + 1);
        const qsizetype k = skipSpace(t, p + 1);
        const qsizetype open = skipSpace(t, k + 1);
        if (open < t.size() && t[c].isWord(QLatin1StringView("constraint")) && t[n].isName()
            && t[p].isWord(QLatin1StringView("primary")) && t[k].isWord(QLatin1StringView("key"))
            && t[open].isSymbol(QLatin1StringView("("))) {
            const qsizetype e = matchParen(t, open);
            QStringList cols;
            for (const Tokens& col : splitTopLevel(t, open + 1, e - 1))
                if (!col.isEmpty())
                    cols.append(quoteIdentifier(col[0].name()));
            return addPrimaryKey(table, t[n].name(), u'(' + cols.join(QStringLiteral(", ")) + u')')
                + render(t.mid(e));
        }
    }
    return QStringLiteral("ALTER TABLE ") + quoteIdentifier(table) + render(t.mid(nameIndex + 1));
}

QString DialectBase::addPrimaryKey(const QString& table, const QString& name, const QString& columns) const
{
    return QStringLiteral("ALTER TABLE ") + quoteIdentifier(table) + QStringLiteral(" ADD CONSTRAINT ")
        + quoteIdentifier(name) + QStringLiteral(" PRIMARY KEY ") + columns;
}

QString DialectBase::createIndex(bool unique, const QString& index, const QString& table,
                                 const QString& columns, bool primary) const
{
    if (primary)
        return QStringLiteral("ALTER TABLE ") + quoteIdentifier(table) + QStringLiteral(" ADD CONSTRAINT ")
            + quoteIdentifier(index) + QStringLiteral(" PRIMARY KEY ") + columns;
    return QStringLiteral("CREATE ") + (unique ? QStringLiteral("UNIQUE ") : QString())
        + QStringLiteral("INDEX ") + quoteIdentifier(index) + QStringLiteral(" ON ")
        + quoteIdentifier(table) + u' ' + columns;
}

QString DialectBase::dropIndex(const QString& index, const QString& table) const
{
    return QStringLiteral("DROP INDEX ") + quoteIdentifier(index) + QStringLiteral(" ON ")
        + quoteIdentifier(table);
}

QString DialectBase::translateCreateIndex(const Tokens& t, qsizetype indexWord, bool unique) const
{
    const qsizetype n = skipSpace(t, indexWord + 1);
    const qsizetype on = skipSpace(t, n + 1);
    const qsizetype tb = skipSpace(t, on + 1);
    const qsizetype p = skipSpace(t, tb + 1);
    if (p >= t.size() || !t[n].isName() || !t[on].isWord(QLatin1StringView("on")) || !t[tb].isName()
        || !t[p].isSymbol(QLatin1StringView("(")))
        return render(t);
    const qsizetype e = matchParen(t, p);
    QStringList cols;
    for (const Tokens& col : splitTopLevel(t, p + 1, e - 1)) {
        if (col.isEmpty())
            continue;
        QString c = quoteIdentifier(col[0].name());
        if (col.size() > 1)
            c += render(col.mid(1));
        cols.append(c);
    }
    const QString columns = u'(' + cols.join(QStringLiteral(", ")) + u')';
    // Access's options: WITH PRIMARY | DISALLOW NULL | IGNORE NULL, one of them.
    const qsizetype w = skipSpace(t, e);
    if (w >= t.size() || !t[w].isWord(QLatin1StringView("with")))
        return createIndex(unique, t[n].name(), t[tb].name(), columns, false) + render(t.mid(e));
    const qsizetype o = skipSpace(t, w + 1);
    const qsizetype o2 = skipSpace(t, o + 1);
    const auto optionIs = [&](const char* first, const char* second) {
        return o < t.size() && t[o].isWord(QLatin1StringView(first))
            && (!second || (o2 < t.size() && t[o2].isWord(QLatin1StringView(second))));
    };
    QString index;
    qsizetype after = 0;
    if (optionIs("primary", nullptr)) {
        index = createIndex(unique, t[n].name(), t[tb].name(), columns, true);
        after = o + 1;
    } else if (optionIs("ignore", "null")) {
        QStringList names;
        for (const Tokens& col : splitTopLevel(t, p + 1, e - 1))
            if (!col.isEmpty())
                names.append(quoteIdentifier(col[0].name()));
        index = createIndex(unique, t[n].name(), t[tb].name(), columns, false) + ignoreNullFilter(names);
        after = o2 + 1;
    } else if (optionIs("disallow", "null")) {
        // No engine here can make an index refuse Nulls: the rule would be lost.
        throw Error(Error::DriverError,
                    QStringLiteral("CREATE INDEX ... WITH DISALLOW NULL non è supportato su questo database: "
                                   "dichiarare NOT NULL le colonne dell'indice."));
    } else {
        throw Error(Error::DriverError, QStringLiteral("CREATE INDEX ... WITH: opzione non riconosciuta (ammesse "
                                                       "PRIMARY, DISALLOW NULL, IGNORE NULL)."));
    }
    const qsizetype rest = skipSpace(t, after);
    if (rest < t.size() && !t[rest].isSymbol(QLatin1StringView(";")))
        throw Error(Error::DriverError,
                    QStringLiteral("CREATE INDEX ... WITH: testo non riconosciuto dopo l'opzione: %1")
                        .arg(join(t, rest).left(40)));
    return index + render(t.mid(rest));
}

QString DialectBase::ignoreNullFilter(const QStringList&) const
{
    return {};
}

} // namespace platform::db
