#pragma once
// The folder of database descriptions. A folder whose name ends in ".mdb" is a
// database, at the same path inside the program folder; any other folder
// (such as "company") is only applied as a base. A description is applied as:
// the folders its file "base" names (one a line, relative to the root, "#"
// comments), each with its own bases first, then its own *.sql files in
// file-name order.
#include <QString>
#include <QStringList>

namespace installation {

class DescriptionTree {
public:
    explicit DescriptionTree(const QString& root);

    const QString& root() const { return m_root; }

    // Every database description, as its path relative to the root
    // ("Licenza.mdb", "Parametri/Menu.mdb", ...), sorted.
    QStringList databases() const;

    // True for a description that names a database ("x/y.mdb").
    static bool isDatabase(const QString& description);

    // The statement files of a description in the order they are applied.
    // Throws platform::Error: a missing folder, a base naming a missing folder
    // or leading back to itself, a description with no statement file at all.
    QStringList statementFiles(const QString& description) const;

    // Path of a file relative to the root, for messages.
    QString relative(const QString& file) const;

private:
    void collect(const QString& description, QStringList& chain, QStringList& files) const;
    QString m_root;
};

} // namespace installation
