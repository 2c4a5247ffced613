/*
 * Builds the shared environment for the frame tests. It creates a fixture host in the temporary
 * directory with the tables the frame reads, copies the two test plug-ins into its bin folder and
 * registers them there, points the frame's library-wide values at the host, and opens scripted
 * message and search services. The helpers rely on host and bin, so SetUp must run first. They
 * create plug-ins through a registry on that same bin folder, find the plug-ins' visible forms,
 * read their labels and insert linkrapidi rows. TearDown undoes SetUp in reverse order.
 */
#include "frame/tests/FrameTest.h"

#include "frame/LibraryValues.h"
#include "platform/components/ComponentRegistry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

void FrameTest::SetUp()
{
    // The base fixture runs first because the host's install folder is taken from its path().
    TempDirTest::SetUp();
    host = std::make_unique<fixture::FixtureHost>(path(QStringLiteral("installazione")), companyEngine());
    host->setUser(QStringLiteral("Vezor"));
    // This is plain concatenation, so bin lands inside the host's folder only if percorso() ends
    // with a separator.
    bin = host->percorso() + QStringLiteral("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    // A fresh copy of each test plug-in per test: its library-wide values start empty.
    platform::components::ComponentRegistry registry(bin);
    for (const auto& [progId, file] : {std::pair{"FrameTestA.Configura", FRAME_TEST_A},
                                       std::pair{"FrameTestB.Configura", FRAME_TEST_B}}) {
        // The copy keeps the plug-in's file name but sits in bin, which is where create() later
        // opens its own registry.
        const QString copy = QDir(bin).filePath(QFileInfo(QString::fromUtf8(file)).fileName());
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(file), copy)) << file;
        // Registering under the ProgID is what lets create() find the plug-in by that name.
        registry.add({QString::fromLatin1(progId)}, copy);
    }

    using Db = fixture::FixtureHost::Db;
    host->exec(Db::Ditta,
               {QStringLiteral("CREATE TABLE operatori (id counter primary key, CodiceUtente text(20), "
                               "Password text(255), linkrapidi yes/no)"),
                QStringLiteral("CREATE TABLE Clienti (id counter primary key, CodCliente text(20), "
                               "Cognome text(50), Nome text(50), Importo long)")});
    // The operator row matches the user set on the host just above.
    host->exec(Db::Ditta, QStringLiteral("INSERT INTO operatori (CodiceUtente, Password, linkrapidi) VALUES (?, ?, ?)"),
               {QStringLiteral("Vezor"), QStringLiteral("segreta"), false});
    host->exec(Db::Menu,
               {QStringLiteral("CREATE TABLE linkrapidi (id long primary key, modulo text(50), ordine long, "
                               "Tipo long, Descrizione text(100), Descrizioneestesa text(255), icona text(50), "
                               "visibilita text(10), dll text(255), nomequery text(50), codicestampe text(50), "
                               "CodiceEsportazione text(50), Parametri text(255), campo text(50), "
                               "CampoRicerca text(50), Modale long)"),
                QStringLiteral("CREATE TABLE queryrapide (id counter primary key, nomequery text(50), "
                               "testoquery memo, CampoRicerca text(50), tipocampo text(10), ordine text(255), "
                               "NomeVista text(50), campo text(50), Modulo text(50), Parametri text(50))")});
    host->exec(Db::Preferenze,
               {QStringLiteral("CREATE TABLE viste (id counter primary key, Modulo text(50), Descrizione text(100), "
                               "CodiceUtente text(20), Definizione memo)")});
    // Clears the calls that setup itself made on the host, so a test's checks see only its own
    // calls.
    host->clearCalls();

    // Values are reset before Applicazione is pointed at the host, so nothing from an earlier test
    // survives.
    frame::valori() = frame::LibraryValues{};
    frame::valori().Applicazione = host.get();
    // The scripted message boxes and search windows exist only between these emplace calls and the
    // resets in TearDown.
    messages.emplace();
    searches.emplace();
}

void FrameTest::TearDown()
{
    // Only top-level widgets named TestForm are deleted, the same name visibleForms looks for.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("TestForm"))
            delete widget;
    }
    // Pending events run while the scripted services and the host still exist.
    QCoreApplication::processEvents();
    searches.reset();
    messages.reset();
    // The values that point at host are cleared before host itself is destroyed.
    frame::valori() = frame::LibraryValues{};
    host.reset();
}

FrameTest::Created FrameTest::create(const QString& progId) const
{
    Created created;
    // A fresh registry on the same bin folder. object takes what create returns, and configura is
    // filled through the second argument.
    created.object = platform::components::ComponentRegistry(bin).create<platform::plugin::ConfiguraInterface>(
        progId, created.configura);
    return created;
}

QList<QWidget*> FrameTest::visibleForms(const QString& library)
{
    QList<QWidget*> forms;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // A form counts only if it is named TestForm, is visible, and its library property equals
        // the argument, e.g. "FrameTestA".
        if (widget->objectName() == QLatin1String("TestForm") && widget->isVisible()
            && widget->property("library").toString() == library)
            forms.append(widget);
    }
    return forms;
}

QString FrameTest::labelText(QWidget* form, const char* nome)
{
    auto* label = form->findChild<QLabel*>(QLatin1String(nome));
    // A missing label yields "<missing name>" instead of a null pointer, so a failed lookup shows
    // up in the assertion's message.
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(nome));
}

void FrameTest::addLink(int id, const QString& modulo, int ordine, const QVariant& tipo,
                             const QString& descrizione, const QVariantMap& altri) const
{
    // The five fixed columns come first, then each key of altri in the map's key order, each
    // paired with its value.
    QStringList columns{QStringLiteral("id"), QStringLiteral("modulo"), QStringLiteral("ordine"),
                        QStringLiteral("Tipo"), QStringLiteral("Descrizione")};
    QVariantList values{id, modulo, ordine, tipo, descrizione};
    for (auto it = altri.cbegin(); it != altri.cend(); ++it) {
        columns.append(it.key());
        values.append(it.value());
    }
    QStringList marks;
    // One placeholder per column; for example, three extra columns give eight marks.
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    // Column names are pasted into the SQL text, while the values are bound as parameters.
    host->exec(fixture::FixtureHost::Db::Menu,
               QStringLiteral("INSERT INTO linkrapidi (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u',')),
               values);
}
