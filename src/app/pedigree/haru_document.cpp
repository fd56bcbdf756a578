/*
 * Wraps a libharu document so its failures surface as PdfError exceptions. libharu reports errors
 * through a callback, so onError stores the first error number in the object. Each step then calls
 * check, which turns a stored error into an exception and clears it, while discardError clears it
 * without throwing. The constructor sets compression and removes the producer entry, and save
 * writes the document to libharu's memory stream and copies it out.
 */
#include "pedigree/haru_document.h"

#include "pedigree/pdf_error.h"

namespace kinlark {

HaruDocument::HaruDocument()
{
    // The static callback finds this object through the pointer passed here as user data.
    _doc = HPDF_New(&HaruDocument::onError, this);
    if (!_doc)
        throw PdfError(QStringLiteral("PDF document could not be created"));
    HPDF_SetCompressionMode(_doc, HPDF_COMP_TEXT | HPDF_COMP_IMAGE | HPDF_COMP_METADATA);
    removeDescriptiveInfo();
    check("creating the document");
}

HaruDocument::~HaruDocument()
{
    HPDF_Free(_doc);
}

void HaruDocument::onError(HPDF_STATUS errorNumber, HPDF_STATUS detailNumber, void *self)
{
    auto *document = static_cast<HaruDocument *>(self);
    // Only the first error is kept until check or discardError clears it; any later ones are
    // dropped.
    if (document->_errorNumber == HPDF_OK) {
        document->_errorNumber = errorNumber;
        document->_detailNumber = detailNumber;
    }
}

void HaruDocument::check(const char *step)
{
    if (_errorNumber == HPDF_OK)
        return;
    const QString message = QStringLiteral("PDF error 0x%1 (detail %2) while %3")
                                .arg(_errorNumber, 4, 16, QLatin1Char('0'))
                                .arg(_detailNumber)
                                .arg(QLatin1String(step));
    // Clearing the error both here and in libharu before throwing leaves the document usable, and
    // a later check does not report the same error again.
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
    // The stream's reported size sets the buffer's size up front, and the reads below fill it.
    QByteArray bytes(static_cast<qsizetype>(HPDF_GetStreamSize(_doc)), Qt::Uninitialized);
    HPDF_ResetStream(_doc);
    qsizetype offset = 0;
    // A read may return fewer bytes than asked for, so the loop keeps reading until the buffer is
    // full, the stream ends or a read yields nothing.
    while (offset < bytes.size()) {
        HPDF_UINT32 chunk = static_cast<HPDF_UINT32>(bytes.size() - offset);
        const HPDF_STATUS status =
            HPDF_ReadFromStream(_doc, reinterpret_cast<HPDF_BYTE *>(bytes.data() + offset), &chunk);
        offset += chunk;
        if (status == HPDF_STREAM_EOF || chunk == 0)
            break;
    }
    check("reading the saved document");
    // If the stream gave fewer bytes than its reported size, the unfilled tail is dropped.
    bytes.truncate(offset);
    return bytes;
}

} // namespace kinlark
