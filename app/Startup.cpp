#include "app/Startup.h"

#include "ui/DeferredMessages.h"
#include "ui/GuardedApplication.h"
#include "ui/MainWindow.h"
#include "ui/QtPrompts.h"
#include "ui/WindowStart.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// The interface speaks Russian whatever the system's language, so the standard dialogs'
// buttons do too.
void InstallRussianTranslations(QApplication& app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The application owns the translator, because an installed one must outlive this function.
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ru"), folder))
        QApplication::installTranslator(translator);
}

QIcon ApplicationIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/icons/quillvane-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

void RunQuillvane(GuardedApplication& app, const std::vector<std::string>& arguments)
{
    InstallRussianTranslations(app);
    QApplication::setWindowIcon(ApplicationIcon());

    QtPrompts prompts;
    MainWindow window(prompts);
    prompts.setParent(&window);
    // The failure may have come in a paint or a focus event: the message waits for the loop.
    app.setReport(
        [&window](const QString& text) { window.messages().show(QStringLiteral("Ошибка"), text); });
    std::vector<FilePath> paths;
    for (const std::string& argument : arguments)
        paths.emplace_back(argument);
    ShowWindowAndLoad(window, window.context(), paths);

    QApplication::exec();
    app.setReport({}); // the prompts go with the window
}
