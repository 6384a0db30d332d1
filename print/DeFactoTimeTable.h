#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The time sheet as the page shows it, for its printout: the object, the
// current period, the column captions and one row per grid row with its
// texts already formatted (name, rate, hours per period, cost).
class CDeFactoTimeTable
{
public:
    struct Row
    {
        // 0 an estimate item, 1 a resource, 2 an employee.
        int level = 0;
        QStringList texts;
    };

    QString m_title;
    QString m_object;
    // The period of the list's edit cursor; -1 for none.
    int m_nCurrentPeriod = -1;
    QStringList m_columns;
    std::vector<Row> m_rows;
};
