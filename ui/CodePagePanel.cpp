/*
 * Scores the source's text against the standard tables on request, lists the scores and sums them
 * up in a verdict. Each row carries its table's name, and applying a row looks that name up again
 * and replaces the whole table through TableChanges. Replaced source text empties the list, so a
 * score cannot be applied to a text it was not made for.
 */
#include "ui/CodePagePanel.h"

#include "analysis/CodePageDetection.h"
#include "analysis/StandardTables.h"
#include "ui/BusyCursor.h"
#include "ui/ShownText.h"
#include "ui/TableChanges.h"
#include "ui/TextPane.h"
#include "ui/WidgetText.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int NameRole = Qt::UserRole;

// Compares names exactly. The pointer refers to the element in the list itself, not to a copy, and
// is null when no name matches.
const StandardTable* FindStandardTable(const std::string& name)
{
    for (const StandardTable& standard : StandardTables()) {
        if (standard.name == name)
            return &standard;
    }
    return nullptr;
}

// Fixed notation with two decimals, so 4.5 shows as 4.50 and the scores line up in their
// right-aligned column.
QString Bits(double bitsPerCharacter)
{
    return QString::number(bitsPerCharacter, 'f', 2);
}

} // namespace

CodePagePanel::CodePagePanel(TableChanges& changes, const TextPane& source, QWidget* parent)
    : QWidget(parent), m_changes(changes), m_source(source)
{
    m_detect = new QPushButton(QStringLiteral("Определить кодировку"), this);
    m_verdict = new QLabel(this);
    m_verdict->setWordWrap(true);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(
        {QStringLiteral("Набор"), QStringLiteral("Язык"), QStringLiteral("Бит на знак")});
    m_list->header()->setStretchLastSection(true);
    m_apply = new QPushButton(QStringLiteral("Применить"), this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_detect, 0, 0);
    layout->addWidget(m_verdict, 1, 0, 1, 2);
    layout->addWidget(m_list, 2, 0, 1, 2);
    layout->addWidget(m_apply, 3, 1);

    connect(m_detect, &QPushButton::clicked, this, &CodePagePanel::detect);
    connect(m_apply, &QPushButton::clicked, this, &CodePagePanel::applyChosen);
    // The signal's item and column are dropped: the double click has already made its row the
    // current one, which is what applyChosen reads.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CodePagePanel::applyChosen);
    // The scores are those of the text that was scored.
    connect(&source, &TextPane::textReplaced, this, [this] {
        m_list->clear();
        m_verdict->clear();
    });
}

void CodePagePanel::detect()
{
    const std::string_view text = m_source.bytes();
    // Declared outside the block, so that the result outlives the busy cursor, which lasts only
    // for the detection.
    CodePageDetection detection;
    {
        // The models are read in on first use, and the text scored by every table.
        const BusyCursor busy(BusyCursor::LongTextBytes);
        detection = DetectCodePage({&text, 1});
    }
    // Cleared before the error check, so a failed detection leaves no rows of an earlier one to
    // apply.
    m_list->clear();
    if (!detection.error.empty()) {
        m_verdict->setText(QStringLiteral("Не удалось: ") +
                           QString::fromStdString(detection.error));
        return;
    }
    for (const CodePageScore& score : detection.scores) {
        auto* row = new QTreeWidgetItem(m_list);
        row->setData(NameColumn, NameRole, ToWidgetText(score.name));
        row->setText(NameColumn, ToWidgetText(score.name));
        row->setText(LanguageColumn, LanguageName(score.language));
        row->setText(ScoreColumn, Bits(score.bitsPerCharacter));
        row->setTextAlignment(ScoreColumn, Qt::AlignRight);
    }
    // The rows stay listed, but none is made current here, as no table is being recommended.
    if (detection.name == "none") {
        m_verdict->setText(QStringLiteral("Ни один стандартный набор не делает текст похожим на "
                                          "русский или английский: набор свой."));
        return;
    }
    // One arg() call with all three texts fills the places in a single pass, so a "%2" inside a
    // name would not be taken for a place.
    QString verdict = QStringLiteral("Ближе всего: %1, %2 бита на знак (следующий хуже на %3).")
                          .arg(ToWidgetText(detection.name), Bits(detection.bitsPerCharacter),
                               Bits(detection.margin));
    if (!detection.alike.empty()) {
        QStringList alike;
        for (const std::string& name : detection.alike)
            alike << ToWidgetText(name);
        verdict += QStringLiteral(" Так же читают текст: ") + alike.join(QStringLiteral(", ")) +
                   QLatin1Char('.');
    }
    m_verdict->setText(verdict);
    // Makes the first row current, so that the apply button works without a click in the list. The
    // check covers a result without scores.
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

void CodePagePanel::applyChosen()
{
    const QTreeWidgetItem* row = m_list->currentItem();
    if (row == nullptr)
        return;
    // The name comes back from widget text to bytes before the lookup, so the two conversions must
    // undo each other for the table to be found.
    const StandardTable* standard =
        FindStandardTable(FromWidgetText(row->data(NameColumn, NameRole).toString()));
    if (standard == nullptr)
        return;
    // All cells are reported as changed, even those whose entries happen to be the same, and the
    // output is refreshed at once.
    m_changes.apply(
        [standard](SubstitutionTable& table) {
            table = standard->table;
            return TableChanges::AllCells;
        },
        TableChanges::Output::Refresh);
}
