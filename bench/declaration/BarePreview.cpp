// The yardstick of the declaration benchmark: a bare Qt program that shows Qt's
// print preview of a ready HTML page, and writes on standard output the
// nanoseconds from reading the file to the preview's first page painted.
// Usage: bench_bare_preview <page.html>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsView>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTextDocument>

#include <cstdio>

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QElapsedTimer& clock) : m_clock(clock) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            std::printf("%lld\n", static_cast<long long>(m_clock.nsecsElapsed()));
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& m_clock;
    bool m_done = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_bare_preview <page.html>\n");
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPrintPreviewDialog dialog(&printer);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &document,
                     [&document](QPrinter* target) { document.print(target); });
    FirstPaint firstPaint(clock);
    for (QGraphicsView* view : dialog.findChildren<QGraphicsView*>())
        view->viewport()->installEventFilter(&firstPaint);
    dialog.resize(1000, 680);
    dialog.show();
    return QApplication::exec();
}
