#pragma once
// Values between Qt and the MariaDB client library, in the forms Qt's MariaDB
// driver gave them, but for text, which is decoded exactly: a column's value as
// the text protocol sends it or as a prepared statement's buffer holds it, and
// the values bound to a prepared statement.
#include <QByteArray>
#include <QVariant>
#include <mysql.h>
#include <vector>

namespace platform::db::mariadb {

// The Qt type (QMetaType id) a column is read as. Only the binary character
// set makes bytes: text under a binary collation stays text.
int qtType(const MYSQL_FIELD& field);

// A value of the text protocol (not Null): the bytes as received.
QVariant fromText(int qtType, const char* data, unsigned long length);

// Where a prepared statement's column is fetched to.
struct ResultBuffer {
    int qtType = 0;
    long long integer = 0;
    MYSQL_TIME time{};
    QByteArray bytes; // text, bytes and numbers read as text
    unsigned long length = 0;
    my_bool isNull = 0;
    my_bool error = 0;
};

// Binds the column's buffer, large enough for the longest value of a stored
// result (field.max_length) where the value has no fixed size.
void bindResult(ResultBuffer& buffer, MYSQL_BIND& bind, const MYSQL_FIELD& field);
// Whether the fetched value did not fit; its buffer is then made large enough.
bool growForTruncated(ResultBuffer& buffer, MYSQL_BIND& bind);
// The fetched value (not Null).
QVariant fromBuffer(const ResultBuffer& buffer);

// The values of one run, bound as Qt's driver binds them; the buffers live as
// long as this object.
class Parameters {
public:
    explicit Parameters(const QVariantList& values);
    MYSQL_BIND* binds() { return m_binds.data(); }

private:
    struct Value {
        char flag = 0;
        qint32 int32 = 0;
        long long integer = 0;
        double real = 0;
        MYSQL_TIME time{};
        QByteArray bytes;
        unsigned long length = 0;
    };
    std::vector<Value> m_values;
    std::vector<MYSQL_BIND> m_binds;
};

} // namespace platform::db::mariadb
