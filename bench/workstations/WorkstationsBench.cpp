// Many workstations saving winnings into one company (run-workstations.sh).
//   bench_workstations make <folder> <"Ms Access"|MySQL> <company> [host port user password]
//       creates the company as Fondaria does (its database, aziende row, Schemora, operator ADMIN)
//   bench_workstations work <folder> <company> <number> <workstations> <start-ms> <seconds> <per-second> <out>
//       workstation <number> (1 to <workstations>): the host object logs ADMIN into the company
//       and saves winnings through SalvaVincita from start-ms (epoch) for the given seconds, back
//       to back (per-second 0) or paced, the workstations' saves spread evenly over each interval
//       by their number, sleeping on a timer until the next one is due; writes "done <n>",
//       "errors <n>", the first error text, "cpu <total> <waiting>" (the process's CPU time from
//       the start and the part the waits took, microseconds) and each save's latency in
//       microseconds
//   bench_workstations count <folder> <company>
//       prints the winnings stored and how many distinct tickets they hold
//   bench_workstations operate <folder> <company> <number> <seconds> <out> [<pause-ms>]
//       workstation <number> saves winnings as an operator does for the given seconds, the
//       pause between two entries (default 200 ms): each entry with its mark and three attachments; a Save that fails is
//       made again (the same entry) up to twice, half a second later. Writes one line per
//       Save: "<ticket> <attempt> <answer>" (ok, 3022, nulla, unknown, killed, error) and the text
//   bench_workstations audit <folder> <company> <out> [<out> ...]
//       holds the answers against what is stored: entries, doubled, told "nothing saved" yet
//       stored, told failed yet stored, saved without all their attachments, answers of a
//       connection another session ended
#include "modules/winnings/SalvaVincita.h"
#include "platform/db/Connection.h"
#include "platform/errors/Error.h"
#include "platform/host/impl/Applicazione.h"
#include "tools/companycreator/CompanyCreation.h"
#include "tools/companycreator/ConnectionCheck.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

void make(const QStringList& a)
{
    if (a.size() < 3)
        fail(QStringLiteral("make <folder> <\"Ms Access\"|MySQL> <company> [host port user password]"));
    fondaria::CreatorTarget target;
    target.folder = a[0].endsWith(u'/') ? a[0] : a[0] + u'/';
    target.kind = fondaria::kindFromText(a[1]);
    target.name = a[2];
    if (a.size() >= 7)
        target.server = {a[3], a[4], a[5], a[6]};
    const fondaria::ConnectionOpener opener;
    fondaria::CompanyCreation(target, fondaria::DriverChoice::Primary, QStringLiteral("ADMIN"),
                              QStringLiteral("admin"), opener)
        .run();
}

// Sleeps until the wall clock reaches msSinceEpoch: one timer, one wake-up.
void sleepUntil(qint64 msSinceEpoch)
{
    timespec due{};
    due.tv_sec = time_t(msSinceEpoch / 1000);
    due.tv_nsec = long(msSinceEpoch % 1000) * 1000000L;
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
}

qint64 cpuMicroseconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

std::unique_ptr<brixoapplicazione::Applicazione> login(const QString& folder, const QString& company)
{
    auto host = std::make_unique<brixoapplicazione::Applicazione>();
    host->setPercorso(folder.endsWith(u'/') ? folder : folder + u'/');
    host->setUser(QStringLiteral("ADMIN"));
    host->Connetti();
    if (!host->ApriDitta(company))
        fail(QStringLiteral("the company %1 does not open").arg(company));
    return host;
}

// The winning a workstation saves again and again, its customer made once.
torvincite::WinningEntry workstationsWinning(brixoapplicazione::Applicazione& host, int number)
{
    torvincite::WinningEntry dati;
    dati.codCliente = QStringLiteral("1-%1").arg(number);
    dati.dataOperazione = QDate::currentDate();
    dati.dataTiket = QDate::currentDate();
    dati.valore = QStringLiteral("1500,00");
    dati.detrazione = QStringLiteral("0");
    dati.vincita = QStringLiteral("1500");
    dati.tipoPagamento = QStringLiteral("Assegno");
    dati.iban = QStringLiteral("IT60X0542811101000000123456");
    dati.nomeGestore = QStringLiteral("BENCH");
    dati.nomeSala = QStringLiteral("Sala di prova");
    // Customer codes are unique: a workstation's customer stays from the runs before.
    if (host.companyConnection()
            ->scalar(QStringLiteral("select count(*) from Clienti where CodCliente = ?"), {dati.codCliente})
            .toInt()
        == 0)
        host.Execute(QStringLiteral("INSERT INTO Clienti (CodCliente, Cognome, Nome, Iban) VALUES (?, ?, ?, ?)"),
                     {dati.codCliente, QStringLiteral("Neri"), QStringLiteral("Paolo"), dati.iban});
    return dati;
}

void work(const QStringList& a)
{
    if (a.size() < 8)
        fail(QStringLiteral("work <folder> <company> <number> <workstations> <start-ms> <seconds> <per-second> <out>"));
    const int number = a[2].toInt();
    const int workstations = a[3].toInt();
    if (number < 1 || number > workstations)
        fail(QStringLiteral("the workstation's number must be from 1 to %1").arg(workstations));
    const qint64 start = a[4].toLongLong();
    const qint64 seconds = a[5].toLongLong();
    const double perSecond = a[6].toDouble();
    QFile out(a[7]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write %1").arg(a[7]));
    const auto host = login(a[0], a[1]);

    torvincite::WinningEntry dati = workstationsWinning(*host, number);

    qint64 waitingCpu = 0;
    // The waiting thread's own CPU: what the wait costs, whatever the
    // process's other threads do meanwhile.
    const auto waitUntil = [&waitingCpu](qint64 due) {
        const qint64 before = cpuMicroseconds(CLOCK_THREAD_CPUTIME_ID);
        sleepUntil(due);
        waitingCpu += cpuMicroseconds(CLOCK_THREAD_CPUTIME_ID) - before;
    };
    const qint64 cpuAtStart = cpuMicroseconds(CLOCK_PROCESS_CPUTIME_ID);
    waitUntil(start);
    const qint64 end = start + seconds * 1000;
    // paced: the n-th save of this workstation is due at start + phase + n/rate, the
    // workstations' phases evenly apart over the interval
    const double interval = perSecond > 0 ? 1000.0 / perSecond : 0;
    const double phase = interval * (number - 1) / workstations;
    QList<qint64> latencies;
    int done = 0;
    int errors = 0;
    QString firstError;
    QElapsedTimer clock;
    for (int n = 0;; ++n) {
        if (interval > 0) {
            const qint64 due = start + qint64(phase + n * interval);
            if (due >= end)
                break;
            waitUntil(due);
        } else if (QDateTime::currentMSecsSinceEpoch() >= end) {
            break;
        }
        dati.idTiket = QStringLiteral("%1-%2-%3").arg(start % 100000).arg(number).arg(n);
        clock.start();
        try {
            torvincite::SalvaVincita(*host, dati, {}, true);
            ++done;
        } catch (const platform::Error& e) {
            ++errors;
            if (firstError.isEmpty())
                firstError = e.numberAndDescription();
        }
        latencies.append(clock.nsecsElapsed() / 1000);
    }
    QByteArray text = QStringLiteral("done %1\nerrors %2\nerror %3\ncpu %4 %5\n")
                          .arg(done)
                          .arg(errors)
                          .arg(QString(firstError).replace(u'\n', u' '))
                          .arg(cpuMicroseconds(CLOCK_PROCESS_CPUTIME_ID) - cpuAtStart)
                          .arg(waitingCpu)
                          .toUtf8();
    for (qint64 l : latencies)
        text += QByteArray::number(l) + '\n';
    out.write(text);
}

// What a Save was told, as the operator reads it.
QString answerOf(const platform::Error& e)
{
    const QString text = e.description();
    if (e.number() == platform::db::kAlreadySaved)
        return QStringLiteral("3022");
    if (text.contains(QStringLiteral("nulla è stato salvato")))
        return QStringLiteral("nulla");
    if (text.contains(QStringLiteral("non si sa ancora")))
        return QStringLiteral("unknown");
    if (text.contains(QStringLiteral("killed"), Qt::CaseInsensitive)
        || text.contains(QStringLiteral("interrupted"), Qt::CaseInsensitive))
        return QStringLiteral("killed");
    return QStringLiteral("error");
}

void operate(const QStringList& a)
{
    if (a.size() < 5)
        fail(QStringLiteral("operate <folder> <company> <number> <seconds> <out>"));
    const int number = a[2].toInt();
    QFile out(a[4]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write %1").arg(a[4]));
    const auto host = login(a[0], a[1]);
    torvincite::WinningEntry dati = workstationsWinning(*host, number);
    const QList<torvincite::AllegatoNuovo> allegati{
        {QStringLiteral("Documento"), QStringLiteral("Documenti\\%1\\documento.pdf").arg(dati.codCliente)},
        {QStringLiteral("Ricevuta"), QStringLiteral("Documenti\\%1\\ricevuta.pdf").arg(dati.codCliente)},
        {QStringLiteral("Assegno"), QStringLiteral("Documenti\\%1\\assegno.pdf").arg(dati.codCliente)}};
    const qint64 end = QDateTime::currentMSecsSinceEpoch() + a[3].toLongLong() * 1000;
    const QString run = QString::number(QDateTime::currentMSecsSinceEpoch() % 1000000);
    const unsigned long pause = a.size() > 5 ? a[5].toULong() : 200;
    for (int n = 0; QDateTime::currentMSecsSinceEpoch() < end; ++n) {
        dati.idTiket = QStringLiteral("%1-%2-%3").arg(run).arg(number).arg(n);
        dati.iban = QStringLiteral("IT60X05428111010000001%1").arg(n % 100000, 5, 10, QLatin1Char('0'));
        const platform::db::SaveMark mark = platform::db::SaveMark::fresh();
        for (int attempt = 1; attempt <= 3; ++attempt) {
            QString answer = QStringLiteral("ok");
            QString text;
            try {
                torvincite::SalvaVincita(*host, dati, allegati, true, mark);
            } catch (const platform::Error& e) {
                answer = answerOf(e);
                text = e.description().simplified();
            }
            out.write(QStringLiteral("%1 %2 %3 %4\n").arg(dati.idTiket).arg(attempt).arg(answer, text).toUtf8());
            if (answer == u"ok" || answer == u"3022")
                break;
            QThread::msleep(500);
        }
        out.flush();
        if (pause > 0)
            QThread::msleep(pause);
    }
}

void audit(const QStringList& a)
{
    if (a.size() < 3)
        fail(QStringLiteral("audit <folder> <company> <out> [<out> ...]"));
    QHash<QString, QStringList> answers; // by ticket, in order
    QMap<QString, int> tally;            // each answer's Saves
    QMap<QString, int> failures;         // the texts of the failed ones, without their driver's words
    for (const QString& name : a.mid(2)) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read %1").arg(name));
        while (!file.atEnd()) {
            const QStringList parts = QString::fromUtf8(file.readLine()).split(u' ');
            if (parts.size() >= 3) {
                answers[parts[0]].append(parts[2].trimmed());
                ++tally[parts[2].trimmed()];
                if (parts.size() > 3 && parts[2] != u"ok")
                    ++failures[parts.mid(3).join(u' ').section(u'(', 0, 0).section(u':', 0, 0).trimmed()];
            }
        }
    }
    const auto host = login(a[0], a[1]);
    const platform::db::ConnectionPtr company = host->companyConnection();
    QHash<QString, int> rows;
    int halfSaved = 0;
    for (const QVariantList& r :
         company->prepare(QStringLiteral("select t.IdTiket, (select count(*) from Clientirighe r where r.IdTesta = t.id) "
                                         "from ClientiTeste t"))
             .rows()) {
        rows[r[0].toString()] += 1;
        if (answers.contains(r[0].toString()) && r[1].toInt() != 3)
            ++halfSaved;
    }
    int doubled = 0, toldNothingYetStored = 0, toldFailedYetStored = 0, killed = 0, unknownAtEnd = 0, stored = 0;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        const QStringList& said = it.value();
        const int n = rows.value(it.key());
        stored += n > 0 ? 1 : 0;
        doubled += n > 1 ? 1 : 0;
        killed += int(said.count(QStringLiteral("killed")));
        const qsizetype nothing = said.indexOf(QStringLiteral("nulla"));
        // told nothing was saved, and a later Save found it stored, or none stored it
        if (nothing >= 0 && n > 0 && (said.indexOf(QStringLiteral("3022"), nothing) > nothing || !said.contains(QStringLiteral("ok"))))
            ++toldNothingYetStored;
        const QString last = said.last();
        if (n > 0 && last != u"ok" && last != u"3022" && last != u"unknown")
            ++toldFailedYetStored;
        unknownAtEnd += last == u"unknown" ? 1 : 0;
    }
    QStringList saves;
    for (auto it = tally.cbegin(); it != tally.cend(); ++it)
        saves << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    std::printf("entries %lld stored %d doubled %d told-nothing-saved-yet-stored %d told-failed-yet-stored %d "
                "half-saved %d killed-answers %d still-unknown %d (Saves: %s)\n",
                static_cast<long long>(answers.size()), stored, doubled, toldNothingYetStored, toldFailedYetStored,
                halfSaved, killed, unknownAtEnd, qPrintable(saves.join(QStringLiteral(", "))));
    for (auto it = failures.cbegin(); it != failures.cend(); ++it)
        std::printf("  %d x %s\n", it.value(), qPrintable(it.key()));
}

void count(const QStringList& a)
{
    if (a.size() < 2)
        fail(QStringLiteral("count <folder> <company>"));
    const auto host = login(a[0], a[1]);
    const platform::db::ConnectionPtr company = host->companyConnection();
    std::printf("%d %d\n", company->scalar(QStringLiteral("select count(*) from ClientiTeste")).toInt(),
                company->scalar(QStringLiteral("select count(*) from (select distinct IdTiket from ClientiTeste) t"))
                    .toInt());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList a = app.arguments().mid(1);
    if (a.isEmpty())
        fail(QStringLiteral("usage: bench_workstations make|work|count ..."));
    const QString mode = a.takeFirst();
    try {
        if (mode == u"make")
            make(a);
        else if (mode == u"work")
            work(a);
        else if (mode == u"count")
            count(a);
        else if (mode == u"operate")
            operate(a);
        else if (mode == u"audit")
            audit(a);
        else
            fail(QStringLiteral("unknown mode ") + mode);
    } catch (const platform::Error& e) {
        fail(e.numberAndDescription());
    }
    return 0;
}
