/*
 * Reads PDFs back through poppler's C++ interface and checks files with the qpdf command-line
 * tool. PdfReader keeps its own copy of the bytes and loads the document from that buffer. Each
 * page query creates a poppler page for that call only and returns an empty result when the
 * document or the page cannot be had. The two qpdf helpers run the tool as a child process with a
 * 60-second wait and report failure as text or as an empty object.
 */
#include "support/pdf_reader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <poppler-document.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

namespace kinlark::testing {

namespace {

QString fromUstring(const poppler::ustring &text)
{
    // Going through UTF-8 gives QString the exact characters of poppler's ustring.
    const poppler::byte_array utf8 = text.to_utf8();
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

PdfReader::PdfReader(const QByteArray &bytes)
    : _bytes(bytes), _document(poppler::document::load_from_raw_data(_bytes.constData(), int(_bytes.size())))
{}

PdfReader PdfReader::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return PdfReader(QByteArray());
    return PdfReader(file.readAll());
}

PdfReader::~PdfReader() = default;
PdfReader::PdfReader(PdfReader &&) noexcept = default;

bool PdfReader::isValid() const
{
    // A document that loaded but needs a password counts as invalid.
    return _document && !_document->is_locked();
}

int PdfReader::pageCount() const
{
    return _document ? _document->pages() : 0;
}

QSizeF PdfReader::pageSize(int page) const
{
    // The page is owned here and freed on return; an out-of-range index yields no page and an
    // empty size.
    const std::unique_ptr<poppler::page> loaded(_document ? _document->create_page(page) : nullptr);
    if (!loaded)
        return {};
    // The media box is in points, so an A4 page reads back as about 595 by 842.
    const poppler::rectf rect = loaded->page_rect(poppler::media_box);
    return QSizeF(rect.width(), rect.height());
}

QList<PdfWord> PdfReader::words(int page) const
{
    QList<PdfWord> result;
    const std::unique_ptr<poppler::page> loaded(_document ? _document->create_page(page) : nullptr);
    if (!loaded)
        return result;
    // text_list_include_font makes poppler fill in each word's font name and size.
    for (const poppler::text_box &box : loaded->text_list(poppler::page::text_list_include_font)) {
        const poppler::rectf rect = box.bbox();
        result.append(PdfWord{fromUstring(box.text()), QRectF(rect.x(), rect.y(), rect.width(), rect.height()),
                              QString::fromStdString(box.get_font_name()), box.get_font_size()});
    }
    return result;
}

QList<PdfWord> PdfReader::wordsNamed(const QString &text, int page) const
{
    QList<PdfWord> result;
    for (const PdfWord &word : words(page)) {
        if (word.text == text)
            result.append(word);
    }
    return result;
}

QString PdfReader::text(int page) const
{
    QStringList texts;
    for (const PdfWord &word : words(page))
        texts.append(word.text);
    // Joining by blanks drops line breaks; copiedText keeps poppler's own layout instead.
    return texts.join(QLatin1Char(' '));
}

QString PdfReader::copiedText(int page) const
{
    const std::unique_ptr<poppler::page> loaded(_document ? _document->create_page(page) : nullptr);
    if (!loaded)
        return {};
    // An empty rectangle asks for the whole page; raw_order_layout keeps the order the text was
    // drawn in.
    return fromUstring(loaded->text(poppler::rectf(), poppler::page::raw_order_layout)).trimmed();
}

QList<PdfFontEntry> PdfReader::fonts() const
{
    QList<PdfFontEntry> result;
    if (!_document)
        return result;
    for (const poppler::font_info &font : _document->fonts())
        result.append(PdfFontEntry{QString::fromStdString(font.name()), font.is_embedded()});
    return result;
}

QStringList PdfReader::infoKeys() const
{
    QStringList keys;
    if (!_document)
        return keys;
    for (const std::string &key : _document->info_keys())
        keys.append(QString::fromStdString(key));
    return keys;
}

QImage PdfReader::render(int page, qreal dpi) const
{
    const std::unique_ptr<poppler::page> loaded(_document ? _document->create_page(page) : nullptr);
    if (!loaded)
        return {};
    poppler::page_renderer renderer;
    renderer.set_image_format(poppler::image::format_argb32);
    // White paper makes unpainted areas come out white after the alpha channel is dropped.
    renderer.set_paper_color(0xffffffff);
    const poppler::image image = renderer.render_page(loaded.get(), dpi, dpi);
    // This QImage only wraps poppler's buffer; convertToFormat makes the owned copy before that
    // buffer goes away on return.
    const QImage view(reinterpret_cast<const uchar *>(image.const_data()), image.width(), image.height(),
                      image.bytes_per_row(), QImage::Format_ARGB32);
    return view.convertToFormat(QImage::Format_RGB32);
}

QString qpdfCheckProblems(const QString &path)
{
    QProcess qpdf;
    // Merging the channels puts qpdf's error output into the report too.
    qpdf.setProcessChannelMode(QProcess::MergedChannels);
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    // waitForFinished also returns false when qpdf could not be started, so a missing tool is
    // reported here.
    if (!qpdf.waitForFinished(60000))
        return QStringLiteral("qpdf did not finish: ") + qpdf.errorString();
    const QString output = QString::fromLocal8Bit(qpdf.readAll());
    // Any nonzero exit code is a problem; qpdf's own output is the report, or a fixed text when it
    // printed nothing.
    if (qpdf.exitStatus() != QProcess::NormalExit || qpdf.exitCode() != 0)
        return output.isEmpty() ? QStringLiteral("qpdf failed") : output;
    return {};
}

QJsonObject qpdfObjects(const QByteArray &bytes)
{
    // The temporary folder and the file in it are removed when the function returns.
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("document.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    // Closing flushes the bytes to disk before qpdf opens the file.
    file.close();
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"),
               {QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"), file.fileName()});
    if (!qpdf.waitForFinished(60000) || qpdf.exitStatus() != QProcess::NormalExit || qpdf.exitCode() != 0)
        return {};
    // {"qpdf": [{header}, {"obj:1 0 R": ..., "trailer": ...}]}
    const QJsonArray parts = QJsonDocument::fromJson(qpdf.readAllStandardOutput()).object().value("qpdf").toArray();
    // When the output is not the expected shape, at(1) gives an undefined value and the result is
    // an empty object.
    return parts.at(1).toObject();
}

} // namespace kinlark::testing
