// Shows a host form with two search fields on the display and takes a
// screenshot with ImageMagick's import:
//   searchfield_shot <program folder> <picture>
// The program folder is a fixture host's, with its customers already laid out.
// Run under Xvfb (xvfb-run -a).
#include "controls/searchfield/PropertyBag.h"
#include "controls/searchfield/TorRicerca.h"
#include "tests/support/FixtureHost.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <cstdio>

using txttorricerca::PropertyBag;
using txttorricerca::TorRicerca;

namespace {

// Puts a caption label at the left and the control at x 150 on the same row. The control reads the
// host bag's properties plus stile and enabled.
TorRicerca* field(QWidget* form, const char* caption, int top, bool stile, bool enabled,
                  platform::host::Applicazione* host)
{
    auto* label = new QLabel(QString::fromUtf8(caption), form);
    label->setGeometry(12, top + 2, 130, 17);
    auto* control = new TorRicerca(form);
    control->setGeometry(150, top, 330, 21);
    control->ReadProperties(PropertyBag{{QStringLiteral("query"), QStringLiteral("select * from clienti order by cognome")},
                                        {QStringLiteral("visualizza"), QStringLiteral("codfiscale,Cognome,nome")},
                                        {QStringLiteral("nomevista"), QStringLiteral("Anagrafica")},
                                        {QStringLiteral("modulo"), QStringLiteral("Anagrafica")},
                                        {QStringLiteral("camporicerca"), QStringLiteral("codCliente")},
                                        {QStringLiteral("alignment"), false},
                                        {QStringLiteral("stile"), stile},
                                        {QStringLiteral("enabled"), enabled}});
    // Makes the control ready, so the setText calls in main load descriptions.
    control->setApplicazione(host);
    return control;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // QApplication is built before the argument check. A missing argument returns 2.
    if (argc < 3) {
        std::fprintf(stderr, "usage: searchfield_shot <program folder> <picture>\n");
        return 2;
    }
    // Opens the existing program folder, whose databases and customers are already laid out.
    fixture::FixtureHost host(QString::fromLocal8Bit(argv[1]));
    host.setUser(QStringLiteral("Vezor"));

    QWidget form;
    form.setWindowTitle(QStringLiteral("Inserimento vincita"));
    form.setGeometry(40, 40, 500, 100);
    TorRicerca* cliente = field(&form, "Cliente", 16, true, true, &host);
    TorRicerca* beneficiario = field(&form, "Cliente precedente", 56, false, false, &host);
    // Customer 1-1 goes in the enabled field and 1-3 in the disabled one, so both fields show a
    // description.
    cliente->setText(QStringLiteral("1-1"));
    beneficiario->setText(QStringLiteral("1-3"));
    form.show();

    // Stays 1 if the timer never fires. Otherwise it takes import's exit code, which is negative
    // if import could not run or crashed.
    int code = 1;
    // Waits one second so the form is painted before import captures the whole root window. Then
    // it quits the event loop.
    QTimer::singleShot(1000, &form, [&] {
        code = QProcess::execute(QStringLiteral("/usr/bin/import"),
                                 {QStringLiteral("-window"), QStringLiteral("root"), QString::fromLocal8Bit(argv[2])});
        app.quit();
    });
    app.exec();
    return code;
}
