#include "PreparedReport.h"
#include "PdfToUnicode.h"
#include "ReportDataSource.h"
#include "ReportScript.h"
#include "ReportTemplate.h"
#include <KReportPageSize>
#include <KReportPreRenderer>
#include <KReportRenderObjects>
#include <KReportRendererBase>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QQmlEngine>
#include <QScreen>

namespace {

// KReport 3.2 measures a landscape page as if it stood upright and would run
// rows off the bottom of the sheet. The engine's copy of such a template gets
// the difference as extra bottom margin, in the screen pixels KReport counts
// margins in (it reads the points of the file as pixels).
void correctLandscape(QDomElement content)
{
    QDomElement page = content.firstChildElement(QStringLiteral("report:page-style"));
    if (page.attribute(QStringLiteral("report:print-orientation")) != QLatin1String("landscape")
        || page.text() != QLatin1String("predefined"))
        return;
    const QSizeF mm = QPageSize(KReportPageSize::pageSize(page.attribute(QStringLiteral("report:page-size"))))
                          .size(QPageSize::Millimeter);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96;
    const double extra = qAbs(mm.height() - mm.width()) / 25.4 * dpi;
    const QString margin = QStringLiteral("fo:margin-bottom");
    const double bottom = page.attribute(margin).remove(QStringLiteral("pt")).toDouble();
    page.setAttribute(margin, QString::number(bottom + extra, 'f', 2) + QStringLiteral("pt"));
}

// Shaped with its OpenType features, Noto CJK draws the digits of a Latin
// run ("DW45-2000") with alternate glyphs that have no character behind them
// in a PDF, so the text could not be searched or copied. Drawn unshaped,
// Latin and Chinese keep the plain glyphs of their characters.
void drawUnshaped(ORODocument *document)
{
    for (int p = 0; document && p < document->pageCount(); ++p) {
        OROPage *page = document->page(p);
        for (int i = 0; i < page->primitiveCount(); ++i) {
            if (auto *text = dynamic_cast<OROTextBox *>(page->primitive(i))) {
                KReportTextStyleData style = text->textStyle();
                style.font.setStyleStrategy(QFont::PreferNoShaping);
                text->setTextStyle(style);
            }
        }
    }
}

// KReport stops the operator with a message box of its own when the engine
// gives back an error our guard of the expression could not catch: only an
// expression the watchdog interrupted does that. While a report is prepared
// such a box is closed before it reaches the screen, and the script object
// records the failure for our own message.
class EngineBoxes : public QObject {
public:
    explicit EngineBoxes(ReportScriptObject *script) : m_script(script) { QCoreApplication::instance()->installEventFilter(this); }
    ~EngineBoxes() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            if (auto *box = qobject_cast<QMessageBox *>(watched); box && box->isWindow()) {
                box->setAttribute(Qt::WA_DontShowOnScreen);
                QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
                m_script->settleTimeout();
            }
        }
        return false;
    }

private:
    ReportScriptObject *m_script;
};

QString templateName(const QDomElement &content, const QString &name)
{
    if (!name.isEmpty())
        return name;
    const QString title = content.firstChildElement(QStringLiteral("report:title")).text();
    return title.isEmpty() ? QStringLiteral("未命名") : title;
}

// The fonts and characters of the text on the pages, for the PDF's map from
// glyphs back to text.
void drawnText(const ORODocument *document, QList<QFont> &fonts, QSet<uint> &drawn)
{
    QSet<QString> keys;
    for (int p = 0; document && p < document->pageCount(); ++p) {
        const OROPage *page = document->page(p);
        for (int i = 0; i < page->primitiveCount(); ++i) {
            if (const auto *text = dynamic_cast<const OROTextBox *>(page->primitive(i))) {
                const QFont font = text->textStyle().font;
                if (!keys.contains(font.key())) {
                    keys.insert(font.key());
                    fonts << font;
                }
                for (uint c : text->text().toUcs4())
                    drawn.insert(c);
            }
        }
    }
}

QLoggingCategory::CategoryFilter previousFilter = nullptr;

void quietFilter(QLoggingCategory *category)
{
    if (previousFilter)
        previousFilter(category);
    const char *name = category->categoryName();
    if (qstrcmp(name, "org.kde.kproperty") == 0 || qstrcmp(name, "org.kde.kreport.core") == 0)
        category->setEnabled(QtWarningMsg, false);
}

} // namespace

void QuietReportEngine()
{
    static const bool installed = [] {
        previousFilter = QLoggingCategory::installFilter(quietFilter);
        return true;
    }();
    Q_UNUSED(installed)
}

PreparedReport::PreparedReport(const QDomElement &content, std::shared_ptr<const ReportSnapshot> data,
                               const QString &name)
    : m_scripts(std::make_unique<ReportScriptSource>())
{
    QuietReportEngine();
    const QDomDocument guarded = GuardedTemplate(content);
    correctLandscape(guarded.documentElement());
    m_engine = std::make_unique<KReportPreRenderer>(guarded.documentElement());
    if (!m_engine->isValid()) {
        m_errors << QStringLiteral("报表模板无法识别，按空白报表处理。");
        m_engine = std::make_unique<KReportPreRenderer>(EmptyReportTemplate().documentElement());
    }
    auto cursor = std::make_shared<ReportCursor>();
    m_script = std::make_unique<ReportScriptObject>(data, cursor, templateName(content, name));
    // Without a parent the script engine would take the object as its own
    // and delete it with itself at the end of the preparation.
    QQmlEngine::setObjectOwnership(m_script.get(), QQmlEngine::CppOwnership);
    m_engine->setDataSource(new ReportDataSource(data, cursor));
    m_engine->setScriptSource(m_scripts.get());
    m_engine->registerScriptObject(m_script.get(), QLatin1String(ReportScriptName));
    m_engine->setName(QStringLiteral("report"));
    {
        EngineBoxes boxes(m_script.get());
        m_engine->generateDocument();
    }
    m_script->settleTimeout();
    m_errors << m_script->errors();
    if (!document()) {
        // Nothing to show would leave the preview without pages to hold on to.
        m_errors << QStringLiteral("报表无法生成，按空白报表处理。");
        m_engine = std::make_unique<KReportPreRenderer>(EmptyReportTemplate().documentElement());
        m_engine->setScriptSource(m_scripts.get());
        m_engine->generateDocument();
    }
    drawUnshaped(document());
}

PreparedReport::~PreparedReport() = default;

ORODocument *PreparedReport::document() const
{
    return m_engine->document();
}

int PreparedReport::pageCount() const
{
    return document() ? document()->pageCount() : 0;
}

bool PreparedReport::render(QPrinter *printer)
{
    if (m_rendered || !document())
        return false;
    m_rendered = true;
    QPainter painter;
    KReportRendererFactory factory;
    std::unique_ptr<KReportRendererBase> renderer(factory.createInstance(QStringLiteral("print")));
    if (!renderer)
        return false;
    KReportRendererContext context;
    context.setPrinter(printer);
    context.setPainter(&painter);
    if (!renderer->render(context, document()))
        return false;
    if (painter.isActive())
        painter.end();
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        QList<QFont> fonts;
        QSet<uint> drawn;
        drawnText(document(), fonts, drawn);
        return MendPdfToUnicode(printer->outputFileName(), fonts, drawn);
    }
    return true;
}

bool ExportReportPdf(const QDomElement &content, const std::shared_ptr<const ReportSnapshot> &data, const QString &path,
                     const QString &name)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    PreparedReport report(content, data, name);
    return report.render(&printer) && QFileInfo(path).size() > 0;
}

bool PrintReport(const QDomElement &content, const std::shared_ptr<const ReportSnapshot> &data, QPrinter *printer,
                 const QString &name)
{
    PreparedReport report(content, data, name);
    return report.render(printer);
}
