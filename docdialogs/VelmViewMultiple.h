#pragma once

#include "docdialogs/SummaryParts.h"
#include "shell/common/DocView.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CImageList;
class CListCtrlEx;
class CVelmDoc;
class QLabel;
class QPushButton;
class QToolBar;
struct InPlaceEditNotify;

// Asks for a part file (add and locate); an empty path is a cancel. The
// default shows the program's file-open dialog.
using PartFileChooser = std::function<QString(QWidget *parent)>;
void SetPartFileChooser(PartFileChooser chooser);

// The view of summary and object estimates: the part files in their order,
// each with the line of the part that the summary's overheads are computed
// from, and dividing headers between them. It reads the part files and
// never writes them.
class CVelmViewMultiple : public CDocView
{
    Q_OBJECT
public:
    static constexpr int kFormId = 185;
    static constexpr int kListId = 1066;
    static constexpr int kListPersistence = 3;
    static constexpr int kHeaderLabelId = 1090;
    static constexpr int kCaptionId = 1202;
    // The overheads page's command, which the settings pages register (as
    // the estimate view's 1024).
    static constexpr int kOverheadsButtonId = 1024;
    static constexpr int kSettingsButtonId = 1025;

    Q_INVOKABLE explicit CVelmViewMultiple(QWidget *parent = nullptr);
    ~CVelmViewMultiple() override;

    void OnInitialUpdate() override;
    void OnUpdate(const void *sender, qintptr hint) override;
    QWidget *GetFocusControl() override;
    bool OnCmdMsg(int command, CCmdUI *ui) override;

    void RefreshPartsList();
    void UpdateHeaderLabel();
    // Adds a part file (header false) or a dividing header behind the selection.
    void AddPart(bool header);
    void SwapPartOrder(int first, int second);
    // Shows rows already read (what a refresh ends with).
    void FillRows(const std::vector<CSummaryPartDisplay> &rows);

    // Opens the in-place editor of a cell, as F2 or a click does.
    void EditCell(int row, int column);
    QWidget *GetCellEditor() const { return m_editor; }

    CListCtrlEx *GetList() const { return m_pList; }
    QLabel *GetHeaderLabel() const { return m_pHeader; }
    QToolBar *GetToolbar() const { return m_pToolbar; }
    const CSummaryPartRow *GetPartRow(int row) const;
    CPartFileCache &GetPartCache() { return m_cache; }

protected:
    void OnDomReplaced() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<bool> CommandEnabled(int command) const;
    bool RunCommand(int command);
    pugi::xml_node Root() const;
    // Takes the focus from an open cell editor, which stores its edit.
    void EndCellEdit();
    void SelectRow(int row);
    void MovePart(int step);
    void DetachParts();
    void LocatePart();
    void OpenPart();
    void OnOverheads();
    void OnGeneralSettings();
    void OnBeginEdit(int row, int column, const QString &text, int reason);
    void OnEditEnded(const InPlaceEditNotify &notify);
    void UpdateToolbar();

    CListCtrlEx *m_pList = nullptr;
    QLabel *m_pHeader = nullptr;
    QToolBar *m_pToolbar = nullptr;
    QPushButton *m_pSettings = nullptr;
    std::unique_ptr<CImageList> m_images;
    std::vector<CSummaryPartRow> m_rows;
    CPartFileCache m_cache;
    QPointer<QWidget> m_editor;
    bool m_bInitialized = false;
};
