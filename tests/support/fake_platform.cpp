/*
 * Fakes for the platform's dialogs, file opener and print service. Each records its request first.
 * The dialogs then share FakePathDialog::answer, which makes a started promise and either finishes
 * it at once or keeps it in _held until releaseHeld. A held request gets whatever answer is set
 * when it is released, not when it was asked. FakePlatform hands its four fakes to
 * PlatformServices in its constructor.
 */
#include "support/fake_platform.h"

#include <stdexcept>

namespace kinlark::testing {

namespace {

QFuture<void> recordAndAnswer(QStringList &record, const QString &path, const QString &error)
{
    record.append(path);
    // An empty text means success; any other text becomes a runtime_error carried by the returned
    // future.
    if (!error.isEmpty())
        return QtFuture::makeExceptionalFuture(std::make_exception_ptr(std::runtime_error(error.toStdString())));
    return QtFuture::makeReadyFuture();
}

} // namespace

FakePathDialog::~FakePathDialog()
{
    // A promise destroyed unfinished crashes whoever awaits its future.
    for (const auto &promise : _held) {
        // Still-held requests end with no path, as if the user had cancelled.
        promise->addResult(std::nullopt);
        promise->finish();
    }
}

void FakePathDialog::answerPath(const QString &path)
{
    _path = path;
    _error.clear();
}

void FakePathDialog::answerNone()
{
    _path.reset();
    _error.clear();
}

void FakePathDialog::answerError(const QString &message)
{
    _path.reset();
    _error = message;
}

void FakePathDialog::releaseHeld()
{
    // Taking the list first means a request made while these finish, with holding still on, lands
    // in the emptied _held instead of the list being looped over.
    auto held = std::move(_held);
    _held.clear();
    for (const auto &promise : held)
        finish(*promise);
}

QFuture<std::optional<QString>> FakePathDialog::answer()
{
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    // The future is taken from a started promise, so an awaiter sees it as running until finish
    // adds the result.
    promise->start();
    QFuture<std::optional<QString>> future = promise->future();
    if (_holding)
        _held.push_back(promise);
    else
        finish(*promise);
    return future;
}

void FakePathDialog::finish(QPromise<std::optional<QString>> &promise) const
{
    // An error from answerError wins; otherwise the set path goes out, or nullopt after
    // answerNone.
    if (_error.isEmpty())
        promise.addResult(_path);
    else
        promise.setException(std::make_exception_ptr(std::runtime_error(_error.toStdString())));
    promise.finish();
}

QFuture<std::optional<QString>> FakeImageChooser::pickImage(ImagePickOptions options)
{
    requests.append(options);
    return answer();
}

QFuture<std::optional<QString>> FakeFileSelector::openFile(QString typeLabel, QStringList extensions)
{
    requests.append(Request{typeLabel, extensions});
    return answer();
}

QFuture<std::optional<QString>> FakeFileSelector::saveFile(QString typeLabel, QStringList extensions,
                                                           QString suggestedPath)
{
    requests.append(Request{typeLabel, extensions});
    // Only saves add a suggested path, so its index matches requests only when no openFile came in
    // between.
    suggestedSavePaths.append(suggestedPath);
    return answer();
}

QFuture<void> FakeFileOpener::openWithDefaultApplication(QString path)
{
    return recordAndAnswer(openedPaths, path, _error);
}

QFuture<void> FakePrintService::printPdf(QString path)
{
    return recordAndAnswer(printedPaths, path, _error);
}

FakePlatform::FakePlatform()
{
    auto &services = PlatformServices::instance();
    services.setImageChooser(imageChooser);
    services.setFileSelector(fileSelector);
    services.setFileOpener(fileOpener);
    services.setPrintService(printService);
}

} // namespace kinlark::testing
