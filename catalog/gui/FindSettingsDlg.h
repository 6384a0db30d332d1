#pragma once

#include "catalog/FindSearch.h"

#include <QDialog>
#include <array>

class QCheckBox;

// Dialog 266: the find options of the profile. OK writes all nine, the two
// hidden ones as they were read; Cancel writes nothing.
class CFindSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    enum {
        kIdd = 266,
        kIdcCaseSensitive = 1418,
        kIdcTitle = 1419,
        kIdcCode = 1524,
        kIdcCodeNorm = 1526,
        kIdcSubitemTitle = 1425,
        kIdcMotive = 1421,
        kIdcComment = 1422,
        kIdcCommentPrivate = 1423,
        kIdcSubcontractor = 1424,
        kIdcFieldsLabel = 1420,
    };

    explicit CFindSettingsDlg(QWidget *parent = nullptr);

    void accept() override;
    const FindOptions &Options() const { return m_options; }

private:
    FindOptions m_options;
    std::array<QCheckBox *, 9> m_checks{};
};
