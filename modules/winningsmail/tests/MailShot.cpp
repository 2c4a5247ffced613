// Shows one of the e-mail library's windows on a display, with a few
// winnings, and takes a screenshot with ImageMagick's import:
//   mail_shot <program folder> <picture> vincite|invio
// Run under Xvfb (xvfb-run -a).
#include "frame/LibraryValues.h"
#include "modules/winningsmail/FrmUploadEmail.h"
#include "modules/winningsmail/FrmVincite.h"
#include "platform/errors/Error.h"
#include "tests/support/FixtureHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <memory>

using Db = fixture::FixtureHost::Db;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: mail_shot <program folder> <picture> vincite|invio\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(qgetenv("BRX_SOURCE_DIR"));
    fixture::FixtureHost host(QString::fromLocal8Bit(argv[1]));
    std::unique_ptr<QWidget> window;
    try {
        host.layOutCompany(source + QStringLiteral("/installation/databases"), QStringLiteral("company"));
        const QString cliente = QStringLiteral("INSERT INTO Clienti (CodCliente, Cognome, Nome) VALUES (?, ?, ?)");
        host.exec(Db::Ditta, cliente, {QStringLiteral("1-1"), QStringLiteral("Rossi"), QStringLiteral("Mario")});
        host.exec(Db::Ditta, cliente, {QStringLiteral("1-2"), QStringLiteral("D'Angelo"), QStringLiteral("Giuseppina")});
        const QString winning = QStringLiteral(
            "INSERT INTO ClientiTeste (CodCliente, IdTiket, DataOperazione, Vincita, Detrazione, Valore, TipoPagamento, "
            "Inviato, Sincronizzato) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        host.exec(Db::Ditta, winning, {QStringLiteral("1-1"), QStringLiteral("0034-ABCD-1234-5678-9012"),
                                       QDateTime(QDate(2024, 3, 6), QTime(14, 30)), QStringLiteral("2500"),
                                       QStringLiteral("150"), QStringLiteral("2350"), QStringLiteral("Assegno"), false, true});
        host.exec(Db::Ditta, winning, {QStringLiteral("1-2"), QStringLiteral("0034-EFGH-1234-5678-9013"),
                                       QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QStringLiteral("1500.5"),
                                       QStringLiteral("90.03"), QStringLiteral("1410.47"), QStringLiteral("Bonifico"),
                                       true, false});
        host.salvasettaggio(QStringLiteral("Email"), QStringLiteral("A"), QStringLiteral("antiriciclaggio@example.com"));
        frame::valori().Applicazione = &host;
        frame::valori().titolo = QStringLiteral("TorEmail");
        if (qstrcmp(argv[3], "invio") == 0) {
            auto invio = std::make_unique<toremail::FrmUploadEmail>(host, QStringLiteral("antiriciclaggio@example.com"),
                                                                    QStringLiteral("ufficio@example.com"));
            invio->Timer1->stop(); // shown, not sent
            const QString oggetto =
                QStringLiteral("Vincida del 06/03/2024 14:30:00  Tiket:0034-ABCD-1234-5678-9012 Beneficiario:Rossi Mario");
            invio->txtOggetto->setText(oggetto);
            invio->txtMessaggio->setPlainText(QStringLiteral("Invio documentazione vincita\r") + oggetto
                                              + QStringLiteral("\rVincita di 2500"));
            invio->txtAllegato->setText(QStringLiteral("/tmp/brixola-1000/Email/*.*"));
            window = std::move(invio);
        } else {
            auto lista = std::make_unique<toremail::FrmVincite>(host, frame::valori());
            lista->ChkGiaInviati->setChecked(true);
            lista->CaricaLista();
            window = std::move(lista);
        }
    } catch (const platform::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
    window->show();
    int code = 1;
    QTimer::singleShot(1500, [&] {
        code = QProcess::execute(QStringLiteral("/usr/bin/import"),
                                 {QStringLiteral("-window"), QStringLiteral("root"), QString::fromLocal8Bit(argv[2])});
        window->close();
        QApplication::quit();
    });
    QApplication::exec();
    return code;
}
