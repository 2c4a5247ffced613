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
    if (host->companyConnection()
            ->scalar(QStringLiteral("select count(*) from Clienti where CodCliente = ?"), {dati.codCliente})
            .toInt()
        == 0)
        host->Execute(QStringLiteral("INSERT INTO Clienti (CodCliente, Cognome, Nome, Iban) VALUES (?, ?, ?, ?)"),
                      {dati.codCliente, QStringLiteral("Neri"), QStringLiteral("Paolo"), dati.iban});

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
        else
            fail(QStringLiteral("unknown mode ") + mode);
    } catch (const platform::Error& e) {
        fail(e.numberAndDescription());
    }
    return 0;
}
