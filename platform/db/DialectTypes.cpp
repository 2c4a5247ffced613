// Access column types: the words the suite's DDL uses, read into a catalogue column and back.
#include "platform/db/DialectBase.h"

#include "platform/errors/Error.h"

namespace platform::db {

using namespace sqltext;

namespace {

// One spelling the DDL may use for a column type, paired with the base type it reads as; several
// spellings share one base.
struct TypeWord {
    const char* word;
    AccessType::Base base;
};

// Lower-case spellings found by exact comparison in parseAccessTypeTokens. "yes" is absent because
// "yes/no" spans three tokens and is read separately.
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

// Reads one type starting at token i, skipping leading spaces: a word, an optional "precision"
// after "double", and optional parenthesised numbers. On success it fills base, size and scale and
// sets next to the token after the type. On failure next is untouched, and type.base may already
// have been changed.
bool parseAccessTypeTokens(const Tokens& t, qsizetype i, AccessType& type, qsizetype& next)
{
    i = skipSpace(t, i);
    if (i >= t.size() || t[i].kind != Kind::Word)
        return false;
    const QString w = t[i].text.toLower();
    qsizetype k = i + 1;
    bool found = false;
    // Needs the tokens yes, "/" and no, with optional spaces between them; "yes" alone, or "yes/"
    // followed by anything other than no, is not a type.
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
    // Only the word "double" takes an optional "precision": "double precision" reads as Double,
    // while "float precision" stops after "float" and leaves "precision" for the caller.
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
        // At most two arguments are read and any further ones are ignored. Each must be a single
        // number token, so "text(n)" fails the whole parse. A counter's seed and step are checked
        // this way but are not kept.
        for (qsizetype a = 0; a < parts.size() && a < 2; ++a) {
            if (parts[a].size() != 1 || parts[a][0].kind != Kind::Number)
                return false;
            args[a] = parts[a][0].text.toInt();
        }
        k = end;
    }
    // Size and scale are reset on every successful parse, so any base other than Text, Decimal and
    // Numeric ends with 0 and 0 whatever was written; for example, "long(8)" gives size 0.
    type.size = 0;
    type.scale = 0;
    switch (type.base) {
    case AccessType::Text:
        // A missing or non-positive length falls back to 255: "text" and "text(0)" give 255, and
        // "varchar(50)" gives 50.
        type.size = args[0] > 0 ? args[0] : 255;
        break;
    case AccessType::Decimal:
    case AccessType::Numeric:
        // Precision defaults to 18 and scale to 0: "decimal" gives 18,0, "decimal(12)" gives 12,0,
        // and "numeric(10,2)" gives 10,2.
        type.size = args[0] > 0 ? args[0] : 18;
        type.scale = args[1] > 0 ? args[1] : 0;
        break;
    default:
        break;
    }
    next = k;
    return true;
}

// Maps a parsed type to the catalogue column it creates. Only type, size, scale, autoIncrement
// and, for Counter, nullable are set; every other field keeps ColumnInfo's default. Text, Decimal
// and Numeric take their size from the parsed type, Memo uses kLongTextSize, Binary gets 0, and
// the rest get a fixed byte width.
ColumnInfo columnInfoFor(const AccessType& type)
{
    ColumnInfo c;
    switch (type.base) {
    case AccessType::Counter:
        // A counter is a 4-byte Integer that auto-increments and may not be null; accessTypeOf
        // reads any autoIncrement column back as Counter.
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

// The reverse of columnInfoFor, used to write a catalogue column back as DDL text. Several
// FieldType codes collapse onto one base, so a round trip keeps the base but not necessarily the
// original code.
AccessType accessTypeOf(const ColumnInfo& c)
{
    AccessType t;
    // Auto-increment wins over the stored type: such a column becomes Counter whatever its
    // FieldType, and its size and scale are not read.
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
    // 133, 134 and 135 are FieldType's DbDate, DbTime and DbTimeStamp; all of them read back as
    // DateTime.
    case FieldType::Date: case 133: case 134: case 135: t.base = AccessType::DateTime; break;
    case FieldType::Boolean: t.base = AccessType::Bool; break;
    case FieldType::TinyInt: t.base = AccessType::TinyInt; break;
    case FieldType::UnsignedTinyInt: t.base = AccessType::Byte; break;
    case FieldType::BigInt: t.base = AccessType::BigInt; break;
    case FieldType::Decimal: case FieldType::Numeric:
        t.base = c.type == FieldType::Decimal ? AccessType::Decimal : AccessType::Numeric;
        // A catalogue size of 0 reads as precision 18, the same default parseAccessTypeTokens
        // uses; scale is copied as it is.
        t.size = c.size > 0 ? c.size : 18;
        t.scale = c.scale;
        break;
    // These codes all become Text, and a size of 0 falls back to 255; for example, a VarChar of
    // size 0 gives Text of size 255.
    case 129: case 130: case 200: case FieldType::VarWChar:
        t.base = AccessType::Text;
        t.size = c.size > 0 ? c.size : 255;
        break;
    // Long text codes become Memo and binary codes become Binary, and neither carries a size.
    case 201: case FieldType::LongVarWChar: t.base = AccessType::Memo; break;
    case 128: case 204: case FieldType::LongVarBinary: t.base = AccessType::Binary; break;
    default:
        // Any other code, such as Guid or UnsignedBigInt, throws TypeMismatch, so columnType
        // cannot render such a column.
        throw Error(Error::TypeMismatch, QStringLiteral("Tipo di colonna %1 non gestito").arg(c.type));
    }
    return t;
}

QString DialectBase::columnType(const ColumnInfo& column) const
{
    ColumnDef def;
    def.hasDefault = true; // the catalogue's type alone: no default of its own
    // The path runs from catalogue column to AccessType to the dialect's text, so an unhandled
    // FieldType throws here through accessTypeOf.
    return typeText(accessTypeOf(column), def);
}

QString DialectBase::quoteIdentifier(const QString& name) const
{
    QString n = name;
    // Each closing quote character in the name is doubled before the name is wrapped. With quotes
    // [ and ], the name a]b becomes [a]]b]; opening quote characters are left as they are.
    n.replace(m_closeQuote, QString(2, m_closeQuote));
    return m_openQuote + n + m_closeQuote;
}

QString DialectBase::likePatternValue(const QString& accessPattern) const
{
    // Backslashes are doubled only for engines that read backslash as an escape inside LIKE, so
    // the pattern's backslash stays literal: a\b becomes a\\b there and is unchanged elsewhere.
    if (!likeEscapesBackslash())
        return accessPattern;
    return QString(accessPattern).replace(u'\\', QStringLiteral("\\\\"));
}

// Groups catalogue rows of (table, index name, unique flag, primary-key flag, column name) into
// indexes. A row starts a new entry only when its name differs from the last entry's, so each
// index's rows must arrive together and in column order. Every row needs at least five values.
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
        // Every row, including the first row of its index, adds one column name in row order.
        out.last().columns.append(r[4].toString());
    }
    return out;
}

// Parses a whole DDL type text into the column's type, size, scale and autoIncrement. Name,
// primaryKey and, except for counters, nullable are left as they were.
void parseAccessType(const QString& accessType, ColumnInfo& column)
{
    const Tokens t = lex(accessType);
    AccessType type;
    qsizetype next = 0;
    // Only spaces may follow the type, so "long extra" is rejected with TypeMismatch, as are an
    // empty text and an unknown word.
    if (!parseAccessTypeTokens(t, 0, type, next) || skipSpace(t, next) != t.size())
        throw Error(Error::TypeMismatch,
                    QStringLiteral("Tipo di colonna sconosciuto: %1").arg(accessType.trimmed()));
    const ColumnInfo c = columnInfoFor(type);
    column.type = c.type;
    column.size = c.size;
    column.scale = c.scale;
    column.autoIncrement = c.autoIncrement;
    // A counter forces the column to non-nullable; no other type changes nullable in either
    // direction.
    if (c.autoIncrement)
        column.nullable = false;
}

} // namespace platform::db
