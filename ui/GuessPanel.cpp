/*
 * Runs one guess at a time on a background run and holds its result until the user applies it or a
 * new text drops it. Starting takes a snapshot of the table and its given entries; the run then
 * reports back through queued signals, so everything here happens on the window's thread. Whether
 * stopped, failed or completed, a run ends in the same handler, which restores the buttons and
 * decides whether there is a result to show. Applying writes only entries that were given neither
 * at the start nor since.
 */
#include "ui/GuessPanel.h"

#include "table/Decoding.h"
#include "ui/CellGrid.h"
#include "ui/GuessRun.h"
#include "ui/ShownText.h"
#include "ui/SortableItem.h"
#include "ui/TableChanges.h"
#include "ui/TextPane.h"
#include "ui/WidgetText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <thread>

namespace {

// The progress bar takes whole numbers, so a share from 0 to 1 is scaled: 0.25 becomes 250.
constexpr int ProgressSteps = 1000;
// The language box's item for no language given.
constexpr int AutoLanguage = -1;
// Each row carries its byte as a number under this role, so the selection handler need not parse
// the hex text.
constexpr int CodeRole = Qt::UserRole;
const QString TextReplacedStatus =
    QStringLiteral("Загружен другой текст: угаданный набор отброшен, угадайте снова.");

// How the guess found its table, in the window's words: a standard table by its name.
QString MethodName(const GuessResult& guess)
{
    // There is no default case, so a compiler can warn when a new method has no words here. An
    // empty text leaves the switch for the final return.
    switch (guess.method) {
    case GuessMethod::LettersScrambled:
        return QStringLiteral("переставлены буквы");
    case GuessMethod::AsciiKept:
        return QStringLiteral("ASCII на месте, остальное переставлено");
    case GuessMethod::AllBytesScrambled:
        return QStringLiteral("переставлены все байты");
    case GuessMethod::WithoutSpaces:
        return QStringLiteral("переставлены все байты, текст без пробелов");
    case GuessMethod::TwoLetterEntries:
        return QStringLiteral("переставлены все байты, в иных по две буквы");
    case GuessMethod::StandardTable:
        return ToWidgetText(guess.standardTable);
    case GuessMethod::EmptyText:
        break;
    }
    return QStringLiteral("пустой текст");
}

// Every core but one, which stays for the window.
int GuessThreads()
{
    // The cast comes before the subtraction because hardware_concurrency may return 0: that gives
    // -1, raised to 1, where unsigned arithmetic would wrap to a huge count. Eight cores give 7
    // threads, a single core gives 1.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
}

} // namespace

GuessPanel::GuessPanel(TableChanges& changes, const TextPane& source, CellGrid& cells,
                       QWidget* parent)
    : QWidget(parent), m_changes(changes), m_source(source), m_cells(cells)
{
    m_language = new QComboBox(this);
    // First the guess's own choice of language, which reads the text in each.
    m_language->addItem(QStringLiteral("определить"), AutoLanguage);
    for (const Language language : Languages)
        m_language->addItem(LanguageName(language), static_cast<int>(language));
    m_guess = new QPushButton(QStringLiteral("Угадать набор"), this);
    m_stop = new QPushButton(QStringLiteral("Стоп"), this);
    m_stop->setEnabled(false);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, ProgressSteps);
    m_progress->setValue(0);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_preview = new QPlainTextEdit(this);
    m_preview->setReadOnly(true);
    m_preview->setPlaceholderText(QStringLiteral("Текст, прочитанный по угаданному набору"));
    m_confidence = new QTreeWidget(this);
    m_confidence->setRootIsDecorated(false);
    m_confidence->setHeaderLabels(
        {QStringLiteral("Байт"), QStringLiteral("Значение"), QStringLiteral("Уверенность, %")});
    m_confidence->headerItem()->setToolTip(
        ConfidenceColumn,
        QStringLiteral("Насколько модель языка предпочитает это значение другим, в процентах: "
                       "его вероятность против всех перестановок с другими байтами и замен "
                       "свободными знаками. Около 100 — любая другая буква читается заметно "
                       "хуже; около 50 и ниже — другая почти так же хороша, проверьте сами. "
                       "«задан» — значение, заданное вами, которое угадывание не меняло."));
    m_confidence->setSortingEnabled(true);
    m_confidence->header()->setStretchLastSection(true);
    m_apply = new QPushButton(QStringLiteral("Применить"), this);
    m_apply->setEnabled(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Язык:"), this), 0, 0);
    layout->addWidget(m_language, 0, 1, 1, 3);
    // The buttons on a row of their own keep the window narrow enough to stand beside the
    // main window on a screen 1600 pixels wide.
    layout->addWidget(m_guess, 1, 0, 1, 2);
    layout->addWidget(m_stop, 1, 2, 1, 2);
    layout->addWidget(m_progress, 2, 0, 1, 4);
    layout->addWidget(m_status, 3, 0, 1, 4);
    layout->addWidget(m_preview, 4, 0, 1, 4);
    layout->addWidget(m_confidence, 5, 0, 1, 4);
    layout->addWidget(m_apply, 6, 3);
    layout->setRowStretch(4, 3);
    layout->setRowStretch(5, 2);

    connect(m_guess, &QPushButton::clicked, this, &GuessPanel::start);
    connect(m_stop, &QPushButton::clicked, this, &GuessPanel::stop);
    connect(m_apply, &QPushButton::clicked, this, &GuessPanel::applyGuess);
    connect(m_confidence, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
        // Clearing the list leaves no current row, and the signal then comes with a null pointer.
        if (row != nullptr)
            m_cells.highlight(row->data(ByteColumn, CodeRole).toInt());
    });
    // A guess is a guess of the text it was given: a new text drops it, running or done.
    connect(&source, &TextPane::textReplaced, this, [this] {
        // Read before clearGuess, which resets m_guessed. With nothing guessed or running, a new
        // text just empties the status line.
        const bool guessed = m_run != nullptr || m_guessed != nullptr;
        if (m_run != nullptr) {
            m_textReplaced = true;
            m_run->stop();
        }
        // A stopping run stays in m_run until its finished signal arrives, so the guess button
        // remains disabled and start refuses a second run until then.
        clearGuess();
        m_status->setText(guessed ? TextReplacedStatus : QString());
    });
}

// Defined here, where GuessRun is a complete type, as its unique_ptr requires. Destroying the
// panel during a guess cancels the run and waits for its thread.
GuessPanel::~GuessPanel() = default;

void GuessPanel::start()
{
    if (m_run != nullptr)
        return;
    if (m_source.bytes().empty()) {
        clearGuess();
        m_status->setText(QStringLiteral("Исходный текст пуст: угадывать нечего."));
        return;
    }
    GuessSettings settings;
    // For the automatic choice settings.language keeps its default, and the guess picks the
    // language itself.
    if (const int language = m_language->currentData().toInt(); language != AutoLanguage)
        settings.language = static_cast<Language>(language);
    settings.start = m_changes.table();
    settings.fixed = m_changes.givenEntries();
    settings.threads = GuessThreads();
    settings.effort = m_effort;
    // Saved before settings is moved into the run. Both the list and applyGuess need the entries
    // as they were given at the start, and clearGuess leaves them alone.
    m_kept = settings.fixed;
    clearGuess();
    m_textReplaced = false;
    m_status->setText(QStringLiteral("Угадывается…"));
    m_guess->setEnabled(false);
    m_stop->setEnabled(true);
    // The run holds its own string, so a source replaced meanwhile does not change what its thread
    // reads. It has no parent because m_run alone owns it. Connecting after the thread has started
    // loses nothing: its signals are queued to this thread and wait until control returns to the
    // event loop.
    m_run = std::make_unique<GuessRun>(m_source.bytes(), std::move(settings), nullptr);
    connect(m_run.get(), &GuessRun::progressed, this, [this](double share) {
        m_progress->setValue(static_cast<int>(share * ProgressSteps));
    });
    connect(m_run.get(), &GuessRun::finished, this, &GuessPanel::finish);
}

void GuessPanel::clearGuess()
{
    m_guessed.reset();
    m_apply->setEnabled(false);
    m_progress->setValue(0);
    m_preview->clear();
    m_confidence->clear();
}

void GuessPanel::stop()
{
    if (m_run == nullptr)
        return;
    // This only asks; m_run is released in finish, once the thread has reported its end.
    m_run->stop();
    m_stop->setEnabled(false);
    m_status->setText(QStringLiteral("Останавливается…"));
}

void GuessPanel::finish()
{
    // Emptying m_run first makes isRunning false by the time ended is emitted, so a listener may
    // start another guess. The local pointer keeps the result that guess refers to alive until the
    // function returns.
    const std::unique_ptr<GuessRun> run = std::move(m_run);
    m_guess->setEnabled(true);
    m_stop->setEnabled(false);
    const GuessResult& guess = run->result();
    // Both are checked because a stop can come after the guess completed but before its queued
    // signal arrived: the result is then not marked cancelled, yet must still be dropped.
    if (run->isStopping() || guess.cancelled) {
        m_progress->setValue(0);
        m_status->setText(m_textReplaced ? TextReplacedStatus
                                         : QStringLiteral("Остановлено: набор не изменён."));
    } else if (!guess.error.empty()) {
        m_status->setText(QStringLiteral("Не удалось: ") + QString::fromStdString(guess.error));
    } else {
        m_progress->setValue(ProgressSteps);
        showGuess(guess);
        // Copied, since the run and its own result are destroyed on return.
        m_guessed = std::make_unique<GuessResult>(guess);
        m_apply->setEnabled(true);
    }
    emit ended();
}

void GuessPanel::showGuess(const GuessResult& guess)
{
    m_status->setText(QStringLiteral("Язык: %1; найден как «%2»; %3 бита на знак.")
                          .arg(LanguageName(guess.language), MethodName(guess),
                               QString::number(guess.bitsPerCharacter, 'f', 2)));
    const std::string_view source = m_source.bytes();
    // Only the first 16 KiB of the source are decoded, which bounds the work on the window's
    // thread for a long text.
    m_preview->setPlainText(
        ToWidgetText(Decode(source.substr(0, std::min(source.size(), PreviewBytes)), guess.table)));

    // Only the user's choice of a row highlights its cell.
    const QSignalBlocker quiet(m_confidence);
    // Sorting is off while rows are filled, so that they do not move as their columns are set; it
    // is turned on again after the last one.
    m_confidence->setSortingEnabled(false);
    m_confidence->clear();
    for (int code = 0; code < SubstitutionTable::Size; ++code) {
        if (!guess.occurring[code])
            continue;
        auto* row = new SortableItem(m_confidence);
        const double percent = 100.0 * guess.confidence[code];
        row->setData(ByteColumn, CodeRole, code);
        row->setText(ByteColumn, HexByte(code));
        row->setSortKey(ByteColumn, code);
        row->setText(EntryColumn, ShownEntry(guess.table.entry(static_cast<std::uint8_t>(code))));
        row->setText(ConfidenceColumn,
                     m_kept[code] ? QStringLiteral("задан") : QString::number(percent, 'f', 0));
        // Given entries get 101, above any percentage, so in ascending order they follow even a
        // guess that is 100% sure.
        row->setSortKey(ConfidenceColumn, m_kept[code] ? 101.0 : percent);
    }
    m_confidence->setSortingEnabled(true);
    m_confidence->sortByColumn(ConfidenceColumn, Qt::AscendingOrder);
}

void GuessPanel::applyGuess()
{
    if (m_guessed == nullptr)
        return;
    // Taking the guess out of m_guessed means it can be applied only once; another call returns
    // early.
    const std::unique_ptr<GuessResult> guess = std::move(m_guessed);
    m_apply->setEnabled(false);
    // Entries the user set while the guess ran are kept as well.
    const auto written = guess->occurring & ~m_kept & ~m_changes.givenEntries();
    // The function uses guess and written by reference, so it has to run before apply returns. It
    // hands back the set of codes it wrote, leaving out bytes that do not occur in the source.
    m_changes.apply(
        [&](SubstitutionTable& table) {
            for (int code = 0; code < SubstitutionTable::Size; ++code) {
                if (written[code])
                    table.setEntry(static_cast<std::uint8_t>(code),
                                   guess->table.entry(static_cast<std::uint8_t>(code)));
            }
            return written;
        },
        TableChanges::Output::Refresh, TableChanges::Writer::Guess);
    m_status->setText(m_status->text() + QStringLiteral(" Применён."));
}
