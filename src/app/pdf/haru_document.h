#pragma once

#include <QByteArray>
#include <QString>

#include <hpdf.h>

namespace kinlark {

// Owns one libharu document. libharu reports errors through a callback and then refuses every
// further call until the error is reset, so the callback records the first error and check()
// turns it into a PdfError at the points where the caller can stop.
class HaruDocument
{
public:
    HaruDocument();
    ~HaruDocument();
    HaruDocument(const HaruDocument &) = delete;
    HaruDocument &operator=(const HaruDocument &) = delete;

    HPDF_Doc handle() const { return _doc; }

    // Throws PdfError naming `step` when libharu has reported an error since the last check: what
    // went wrong in words, then libharu's code.
    void check(const char *step);
    // Forgets an error libharu has reported since the last check, for a step whose failure the
    // caller tolerates; returns whether there was one.
    bool discardError();
    // The saved document.
    QByteArray save();

private:
    static void onError(HPDF_STATUS errorNumber, HPDF_STATUS detailNumber, void *self);
    void removeDescriptiveInfo();

    HPDF_Doc _doc = nullptr;
    HPDF_STATUS _errorNumber = HPDF_OK;
    HPDF_STATUS _detailNumber = HPDF_OK;
};

// A libharu error code in words ("a text was too long for a PDF").
QString haruErrorText(HPDF_STATUS error);

} // namespace kinlark
