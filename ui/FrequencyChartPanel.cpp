/*
 * Puts a language box above the frequency chart and passes each choice on; every item carries its
 * Language as data, so the choice does not depend on the order of the items.
 */
#include "ui/FrequencyChartPanel.h"

#include "ui/FrequencyChart.h"
#include "ui/ShownText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

FrequencyChartPanel::FrequencyChartPanel(const TextPane& source, const TableChanges& changes,
                                         CellGrid& cells, QWidget* parent)
    : QWidget(parent)
{
    m_language = new QComboBox(this);
    for (const Language language : Languages)
        m_language->addItem(LanguageName(language), static_cast<int>(language));
    m_chart = new FrequencyChart(source, changes, cells, this);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Язык:"), this), 0, 0);
    layout->addWidget(m_language, 0, 1);
    layout->setColumnStretch(1, 1);
    layout->addWidget(m_chart, 1, 0, 1, 2);
    // Connected last: adding the first item already changes the current index, and m_chart must
    // exist when the slot runs.
    connect(m_language, &QComboBox::currentIndexChanged, this, [this] {
        m_chart->setLanguage(static_cast<Language>(m_language->currentData().toInt()));
    });
}
