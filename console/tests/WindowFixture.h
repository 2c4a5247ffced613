#pragma once
// The console window after a scripted login on a copy of the tests' installation,
// with helpers to arrange companies and sessions and to read the tree and the list.
#include "console/src/FrmAmministra.h"
#include "console/tests/ConsoleFixture.h"

#include <QPointer>
#include <QStringList>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

class ConsoleWindowTest : public ConsoleTest {
protected:
    void TearDown() override;

    // Logs ADMIN in to DEMO through the login window; the window it opens, with its
    // tree built (the start timer stopped).
    amministrazione::FrmAmministra* openConsole();

    // A company on the MariaDB test server (the demo's schema and rows) in the suite's
    // list; its connection to arrange and check.
    platform::db::ConnectionPtr addMariaDbCompany(const QString& code);
    // A company on a copy of the demo's database file.
    platform::db::ConnectionPtr addFileCompany(const QString& code);

    // One Connessioni row; its id.
    qlonglong addSession(const QString& nomePc, const QString& user, const QString& company,
                         const std::optional<QString>& kind = QStringLiteral("PC"), bool active = true);
    platform::db::ConnectionPtr sistema();

    template <typename W>
    W* windowControl(const char* name) const
    {
        return window ? window->template findChild<W*>(QLatin1String(name)) : nullptr;
    }
    QTreeWidget* tree() const;
    QTreeWidget* list() const;
    QTreeWidgetItem* node(const QString& key) const;
    // Each item of the list: its texts joined by "|".
    QStringList rows() const;
    QStringList headers() const;
    // The one command panel shown.
    QString shownPanel() const;
    void select(const QList<int>& rows);

    QPointer<amministrazione::FrmAmministra> window;

private:
    QStringList m_databases;
    platform::db::ConnectionPtr m_sistema;
};
