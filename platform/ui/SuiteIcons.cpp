#include "platform/ui/SuiteIcons.h"

#include <QIconEngine>
#include <QPainter>
#include <QString>

#include <utility>

namespace platform::ui {

namespace {

const char* fileName(SuiteIcon icon)
{
    switch (icon) {
    case SuiteIcon::Program: return "program";
    case SuiteIcon::Customers: return "customers";
    case SuiteIcon::Prints: return "prints";
    case SuiteIcon::Settings: return "settings";
    case SuiteIcon::Winning: return "winning";
    case SuiteIcon::Email: return "email";
    case SuiteIcon::Close: return "close";
    case SuiteIcon::Operators: return "operators";
    case SuiteIcon::Concessionaires: return "concessionaires";
    case SuiteIcon::Back: return "back";
    case SuiteIcon::Parameters: return "parameters";
    case SuiteIcon::Update: return "update";
    case SuiteIcon::Assistance: return "assistance";
    case SuiteIcon::About: return "about";
    case SuiteIcon::SystemInfo: return "system";
    }
    return "program";
}

// An icon read from its file when first drawn. Reading a picture loads Qt's
// image plug-ins: the program's icon is set before the first window is built,
// and that window should not wait for them before it is.
class ReadWhenDrawnIconEngine final : public QIconEngine {
public:
    explicit ReadWhenDrawnIconEngine(QString file) : m_file(std::move(file)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QIconEngine* clone() const override { return new ReadWhenDrawnIconEngine(m_file); }

private:
    const QIcon& icon()
    {
        if (!m_read) {
            m_icon = QIcon(m_file);
            m_read = true;
        }
        return m_icon;
    }

    QString m_file;
    QIcon m_icon;
    bool m_read = false;
};

} // namespace

QIcon suiteIcon(SuiteIcon icon)
{
    // The pictures are compiled into this library (icons/icons.qrc). The
    // program's icon, which every window carries from the first one on, is a
    // ready picture: a drawing would load Qt's SVG engine before anything shows.
    if (icon == SuiteIcon::Program)
        return QIcon(new ReadWhenDrawnIconEngine(QStringLiteral(":/brixola/icons/program.png")));
    return QIcon(QStringLiteral(":/brixola/icons/%1.svg").arg(QLatin1String(fileName(icon))));
}

} // namespace platform::ui
