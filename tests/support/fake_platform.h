#pragma once

#include "platform/platform_services.h"

#include <QFuture>
#include <QList>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace kinlark::testing {

// The answer a fake dialog gives: a path, none (the user cancelled) or an error. Answers are
// given at once, or held until releaseHeld() so a test can close a screen while it waits.
class FakePathDialog
{
public:
    virtual ~FakePathDialog();

    void answerPath(const QString &path);
    void answerNone();
    void answerError(const QString &message);

    // While holding, requests stay unanswered until releaseHeld() gives them the current answer.
    void setHolding(bool holding) { _holding = holding; }
    void releaseHeld();
    int heldCount() const { return int(_held.size()); }

protected:
    QFuture<std::optional<QString>> answer();

private:
    void finish(QPromise<std::optional<QString>> &promise) const;

    std::optional<QString> _path;
    QString _error;
    bool _holding = false;
    std::vector<std::shared_ptr<QPromise<std::optional<QString>>>> _held;
};

// The photo-library chooser: answers as set up and records the options of every request.
class FakeImageChooser final : public ImageChooser, public FakePathDialog
{
public:
    QFuture<std::optional<QString>> pickImage(ImagePickOptions options) override;

    QList<ImagePickOptions> requests;
};

// The file dialogs: answer as set up and record every request's label and extensions.
class FakeFileSelector final : public FileSelector, public FakePathDialog
{
public:
    struct Request
    {
        QString typeLabel;
        QStringList extensions;
    };

    QFuture<std::optional<QString>> openFile(QString typeLabel, QStringList extensions) override;
    // Answers the same way; records the request with the suggested path.
    QFuture<std::optional<QString>> saveFile(QString typeLabel, QStringList extensions, QString suggestedPath) override;

    QList<Request> requests;
    QStringList suggestedSavePaths;
};

// Records the paths handed to the desktop; fails with a given text when asked to.
class FakeFileOpener final : public FileOpener
{
public:
    QFuture<void> openWithDefaultApplication(QString path) override;
    void failWith(const QString &message) { _error = message; }

    QStringList openedPaths;

private:
    QString _error;
};

// Records the PDFs handed to the print queue; fails with a given text when asked to.
class FakePrintService final : public PrintService
{
public:
    QFuture<void> printPdf(QString path) override;
    void failWith(const QString &message) { _error = message; }

    QStringList printedPaths;

private:
    QString _error;
};

// Registers a fresh set of fakes for the desktop's dialogs, viewer and printer in
// PlatformServices; the documents folder and the database engine are left as they are.
struct FakePlatform
{
    FakePlatform();

    std::shared_ptr<FakeImageChooser> imageChooser = std::make_shared<FakeImageChooser>();
    std::shared_ptr<FakeFileSelector> fileSelector = std::make_shared<FakeFileSelector>();
    std::shared_ptr<FakeFileOpener> fileOpener = std::make_shared<FakeFileOpener>();
    std::shared_ptr<FakePrintService> printService = std::make_shared<FakePrintService>();
};

} // namespace kinlark::testing
