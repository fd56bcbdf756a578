/*
 * Wraps a libharu document so that its errors become PdfError exceptions. The error callback
 * stores the first status on this object, which it reaches through the user-data pointer. check()
 * and discardError() read that status, clear it and reset libharu. save() writes the document to
 * libharu's memory stream and copies the bytes out.
 */
#include "pdf/haru_document.h"

#include "pdf/pdf_error.h"

namespace kinlark {

HaruDocument::HaruDocument()
{
    // Passing this as user data lets the static onError reach this object's error fields.
    _doc = HPDF_New(&HaruDocument::onError, this);
    if (!_doc)
        throw PdfError(QStringLiteral("PDF document could not be created"));
    HPDF_SetCompressionMode(_doc, HPDF_COMP_TEXT | HPDF_COMP_IMAGE | HPDF_COMP_METADATA);
    removeDescriptiveInfo();
    // Catches failures from setting compression or from editing the information dictionary.
    check("creating the document");
}

HaruDocument::~HaruDocument()
{
    HPDF_Free(_doc);
}

void HaruDocument::onError(HPDF_STATUS errorNumber, HPDF_STATUS detailNumber, void *self)
{
    auto *document = static_cast<HaruDocument *>(self);
    // Only the first error since the last check or discard is kept; later ones do not overwrite
    // it.
    if (document->_errorNumber == HPDF_OK) {
        document->_errorNumber = errorNumber;
        document->_detailNumber = detailNumber;
    }
}

QString haruErrorText(HPDF_STATUS error)
{
    switch (error) {
    // Groups libharu's codes into five phrases a user can read; any other code gets a general
    // phrase.
    case HPDF_FAILD_TO_ALLOC_MEM:
        return QStringLiteral("there was not enough memory");
    case HPDF_STRING_OUT_OF_RANGE:
        return QStringLiteral("a text was too long for a PDF");
    case HPDF_REAL_OUT_OF_RANGE:
    case HPDF_PAGE_OUT_OF_RANGE:
    case HPDF_PAGE_INVALID_SIZE:
        return QStringLiteral("a size or position was beyond what a PDF allows");
    case HPDF_INVALID_IMAGE:
    case HPDF_INVALID_JPEG_DATA:
    case HPDF_INVALID_PNG_IMAGE:
    case HPDF_LIBPNG_ERROR:
    case HPDF_UNSUPPORTED_JPEG_FORMAT:
        return QStringLiteral("a picture could not be put into the PDF");
    case HPDF_TTF_CANNOT_EMBEDDING_FONT:
    case HPDF_TTF_INVALID_CMAP:
    case HPDF_TTF_INVALID_FOMAT:
    case HPDF_TTF_MISSING_TABLE:
    case HPDF_INVALID_FONT:
    case HPDF_INVALID_FONTDEF_DATA:
        return QStringLiteral("a font could not be put into the PDF");
    case HPDF_FILE_IO_ERROR:
    case HPDF_FILE_OPEN_ERROR:
    case HPDF_ZLIB_ERROR:
        return QStringLiteral("the PDF could not be written");
    default:
        return QStringLiteral("the PDF library failed");
    }
}

void HaruDocument::check(const char *step)
{
    if (_errorNumber == HPDF_OK)
        return;
    // The code stays for a report, after words the user can read.
    const QString message = QStringLiteral("%1 while %2 (PDF library error 0x%3, detail %4)")
                                .arg(haruErrorText(_errorNumber), QLatin1String(step))
                                .arg(_errorNumber, 4, 16, QLatin1Char('0'))
                                .arg(_detailNumber);
    // Cleared and reset before throwing, so libharu accepts calls again and the document can still
    // be freed or used after the exception.
    _errorNumber = _detailNumber = HPDF_OK;
    HPDF_ResetError(_doc);
    throw PdfError(message);
}

bool HaruDocument::discardError()
{
    if (_errorNumber == HPDF_OK)
        return false;
    _errorNumber = _detailNumber = HPDF_OK;
    HPDF_ResetError(_doc);
    return true;
}

// libharu names itself as the producer in the information dictionary; the documents carry no
// descriptive metadata at all.
void HaruDocument::removeDescriptiveInfo()
{
    if (_doc->info)
        HPDF_Dict_RemoveElement(_doc->info, "Producer");
}

QByteArray HaruDocument::save()
{
    HPDF_SaveToStream(_doc);
    check("saving the document");
    // The stream's size after saving gives the buffer's length; ResetStream rewinds so that
    // reading starts at the first byte.
    QByteArray bytes(static_cast<qsizetype>(HPDF_GetStreamSize(_doc)), Qt::Uninitialized);
    HPDF_ResetStream(_doc);
    qsizetype offset = 0;
    while (offset < bytes.size()) {
        HPDF_UINT32 chunk = static_cast<HPDF_UINT32>(bytes.size() - offset);
        const HPDF_STATUS status =
            HPDF_ReadFromStream(_doc, reinterpret_cast<HPDF_BYTE *>(bytes.data() + offset), &chunk);
        offset += chunk;
        // Stops at end of stream or when a read yields nothing, so the loop cannot spin; the
        // truncate below keeps only what was actually read.
        if (status == HPDF_STREAM_EOF || chunk == 0)
            break;
    }
    check("reading the saved document");
    bytes.truncate(offset);
    return bytes;
}

} // namespace kinlark
