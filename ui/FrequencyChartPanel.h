#pragma once

#include <QWidget>

class CellGrid;
class FrequencyChart;
class QComboBox;
class TableChanges;
class TextPane;

// The tab of the frequency chart: the language to set beside the text, and the chart.
class FrequencyChartPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrequencyChartPanel)

public:
    FrequencyChartPanel(const TextPane& source, const TableChanges& changes, CellGrid& cells,
                        QWidget* parent);

    QComboBox* languageBox() const { return m_language; }
    FrequencyChart& chart() const { return *m_chart; }

private:
    QComboBox* m_language = nullptr;
    FrequencyChart* m_chart = nullptr;
};
