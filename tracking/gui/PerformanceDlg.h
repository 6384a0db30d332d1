#pragma once

#include "document/EstimateTree.h"
#include "platform/XmlDom.h"
#include "records/DocumentHeader.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <map>
#include <memory>

class CImageList;
class CPerformanceGridModel;
class CVelmDoc;
class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QTreeView;

// The work performance grid: one row per work, category and (when shown)
// cost record in the estimate tree's order, one column per shown reporting
// period, the row's total and remainder. Typed values go into the document
// at once; closing never takes them back. The dialog never prints: it asks
// for it.
class CPerformanceDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kIdd = 213;
    static constexpr int kIdcCaption = 1158;
    static constexpr int kIdcDateFrom = 1019;
    static constexpr int kIdcDateTo = 1020;
    static constexpr int kIdcSlider = 1157;
    static constexpr int kIdcGrid = 1041;
    static constexpr int kIdcToolbarPlace = 1162;
    static constexpr int kIdcSettings = 1352;
    static constexpr int kIdcColumns = 1003;
    static constexpr int kIdcColumnsSpin = 1081;
    static constexpr int kIdcWidth = 1004;
    static constexpr int kIdcWidthSpin = 1164;
    static constexpr int kIdToolbar = 218;
    static constexpr int kCmdToActs = 32895;
    static constexpr int kCmdClearCells = 32939;
    static constexpr int kCmdClearRows = 32940;
    static constexpr int kCmdClearColumn = 32941;
    static constexpr int kCmdActs = 32894;

    // The tree whose rows the grid shows and the caption of a tree item.
    CPerformanceDlg(CVelmDoc *doc, const IEstimateTree *tree, std::function<QString(TreeItem)> caption,
                    QWidget *parent = nullptr);
    ~CPerformanceDlg() override;

    // The category choice: the option chosen (0 to 3) or -1 for cancel;
    // the third option is offered only while cost records are shown.
    using CategoryChooser = std::function<int(QWidget *parent, bool recordsShown)>;
    void SetCategoryChooser(CategoryChooser chooser) { m_chooser = std::move(chooser); }
    // The settings dialog: true on OK with the five values changed in place.
    struct Settings
    {
        int period = 0;
        bool subitems = false;
        bool byAmount = false;
        bool quantities = false;
        bool matMeh = false;
    };
    using SettingsRunner = std::function<bool(QWidget *parent, const XmlDocPtr &dom, Settings &settings)>;
    void SetSettingsRunner(SettingsRunner runner) { m_settingsRunner = std::move(runner); }
    // Today, for a realization time made on the first question.
    void SetToday(const QDate &today) { m_today = today; }

    bool OnInitDialog();
    int DoModal();

    bool IsPrintRequested() const { return m_bPrint; }
    bool IsExportRequested() const { return m_bExport; }
    bool IsActsRequested() const { return m_bActs; }

    // Stores a typed cell text as an edit ended in the cell would.
    void StoreCellText(int row, int column, const QString &text);
    void OnCommand(int command);
    void OnClearCells();
    void OnClearRows();
    void OnClearColumn();
    void OnSettings();
    void OnClose();
    void OnSliderMoved(int position);
    void OnColumnsChanged();
    void OnWidthChanged(bool fromSpin);
    void OnDateChanged(bool from);
    // Fits the number of period columns to the grid's width.
    void FitColumns(bool forced);
    // The dialog's values into the header (and the document); false when
    // the width is out of its range (after the message).
    bool StoreValues();

    CPerformanceGridModel *GetModel() const { return m_model; }
    QTreeView *GetGrid() const { return m_grid; }
    QAction *Command(int command) const;
    const CDocumentHeader &GetHeader() const { return m_header; }
    QString GetCaptionText() const;
    // The model column the clear commands act on (the current cell's).
    int CurrentColumn() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void ShowValues();
    void UpdateCaption();
    void RebuildPeriods();
    void ApplyShownColumns(int count);
    void ApplyWidth();
    void UpdateSlider();
    void ReadProfile();
    void CloseEditor();
    void SelectRow(int row);
    int ColumnCountValue() const;

    CVelmDoc *m_doc = nullptr;
    XmlDocPtr m_dom;
    const IEstimateTree *m_tree = nullptr;
    std::function<QString(TreeItem)> m_caption;
    CDocumentHeader m_header;
    CategoryChooser m_chooser;
    SettingsRunner m_settingsRunner;
    QDate m_today;
    int m_columns = 1;
    int m_width = 70;
    bool m_bPrint = false;
    bool m_bExport = false;
    bool m_bActs = false;
    bool m_fourDecimals = false;

    CPerformanceGridModel *m_model = nullptr;
    QTreeView *m_grid = nullptr;
    QLabel *m_captionLabel = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QSlider *m_slider = nullptr;
    QLineEdit *m_columnsEdit = nullptr;
    QLineEdit *m_widthEdit = nullptr;
    QSpinBox *m_columnsSpin = nullptr;
    QSpinBox *m_widthSpin = nullptr;
    std::map<int, QAction *> m_actions;
    std::unique_ptr<CImageList> m_images;
};
