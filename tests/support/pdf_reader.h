#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

namespace poppler {
class document;
}

namespace kinlark::testing {

// One word on a page as poppler reads it back: its box in points from the page's top-left.
struct PdfWord
{
    QString text;
    QRectF box;
    QString fontName;
    qreal fontSize = 0;
};

struct PdfFontEntry
{
    QString name;
    bool embedded = false;
};

// Reads a generated PDF back with poppler for checks in tests.
class PdfReader
{
public:
    explicit PdfReader(const QByteArray &bytes);
    static PdfReader fromFile(const QString &path);
    ~PdfReader();
    PdfReader(PdfReader &&) noexcept;

    bool isValid() const;
    int pageCount() const;
    QSizeF pageSize(int page = 0) const;
    QList<PdfWord> words(int page = 0) const;
    // The words whose text is exactly `text`, in reading order.
    QList<PdfWord> wordsNamed(const QString &text, int page = 0) const;
    // All words of the page joined by blanks, in reading order.
    QString text(int page = 0) const;
    // The page's text as a viewer copies it: in the order it was drawn, with its own blanks
    // and line breaks.
    QString copiedText(int page = 0) const;
    QList<PdfFontEntry> fonts() const;
    // The keys of the document's information dictionary (Title, Producer, ...).
    QStringList infoKeys() const;
    // The page rendered at `dpi` on white paper.
    QImage render(int page = 0, qreal dpi = 72) const;

private:
    QByteArray _bytes;
    std::unique_ptr<poppler::document> _document;
};

// Runs `qpdf --check` on a file; empty when it passes, otherwise qpdf's report.
QString qpdfCheckProblems(const QString &path);

// The objects of a PDF as qpdf reads them (`qpdf --json=2`), by reference ("obj:12 0 R"): a
// dictionary's value is under "value", a stream's dictionary under "stream"/"dict"; names keep
// their slash ("/Type": "/Font"). Empty when qpdf cannot read the bytes.
QJsonObject qpdfObjects(const QByteArray &bytes);

} // namespace kinlark::testing
